// Tests without windows: qb_core.h and GoogleTest.
#pragma once

#include "qb_core.h"

#include <gtest/gtest.h>
