// The pictures that travel inside the program (":/assets/..."): decoded once for the whole run,
// on a thread of their own that the first call of any of these starts, so the program may
// start it early and build its window meanwhile; the loaders wait for it.
#pragma once

#include <QImage>
#include <vector>

namespace detonia {

void StartDecodingPictures();
QImage LoadAtlas();
QImage LoadTitlePicture();
// The program's icon in each of its sizes.
std::vector<QImage> LoadIconPictures();

}  // namespace detonia
