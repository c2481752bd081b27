// The font object lives with the platform's text interface, so that the annotation tools
// can hold one too.
#pragma once

#include "platform/CFont.h"
