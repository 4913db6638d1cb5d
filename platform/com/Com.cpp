// placeholder
#include "qb/Com.h"
