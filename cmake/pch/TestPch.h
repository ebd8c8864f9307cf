// Precompiled for the test programs: JUCE's headers and GoogleTest's.
#pragma once

#include "JucePch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
