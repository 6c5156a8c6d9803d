#pragma once

namespace rt {

// Gives the program's widgets one consistent style.
int ApplyVisualStyle(int style);

}  // namespace rt
