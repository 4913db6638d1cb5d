// placeholder
#include "qb/RegistryFile.h"
