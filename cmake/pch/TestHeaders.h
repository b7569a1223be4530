// GoogleTest and GoogleMock, which every test source includes, compiled once.
#pragma once
#include "StdHeaders.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
