// The swipe cutter and its trail.
#include "SlicingTestSupport.h"

namespace {}
