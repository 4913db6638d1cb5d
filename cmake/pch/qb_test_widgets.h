// Tests of windows: qb_widgets.h and GoogleTest. QTest stays out: its headers
// depend on macros that differ from one test target to the next.
#pragma once

#include "qb_widgets.h"

#include <gtest/gtest.h>
