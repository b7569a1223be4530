#pragma once

#include "support/FakeCanvas.h"
