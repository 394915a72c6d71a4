// fd_screenshots.h -- the fourteen "screenshots" of the feature screen,
// painted from scratch: glens, lochs, villages, armies, a castle, the
// campaign map.  Each is 800 x 600 and comes out the same on every build.
#pragma once

#include "tools/databuild/fd_paint.h"

// Screenshot 1-14, painted once and kept: the backgrounds and the feature
// screen's thumbnails all start from it.
const FdCanvas& fdShot_Paint(int shot);
// The 79 x 59 thumbnail of a screenshot: each pixel the mean of its block;
// dim gives the unlit look the feature screen's background carries.
FdCanvas fdShot_Thumbnail(const FdCanvas& shot, bool dim);
