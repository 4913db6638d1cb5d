#pragma once

namespace qb {

// Makes every window the main window opens known by its name. The program
// calls it once before the main window loads.
void RegisterScreens();

} // namespace qb
