// The Qt shell's tests: GoogleTest with the Qt headers.
#pragma once
#include "QtHeaders.h"
#include "TestHeaders.h"
