#pragma once

// Throws EScreenError naming the X display when it cannot be opened ($DISPLAY unset, or no X
// server answering there), so the program can say so and end instead of the toolkit aborting.
void CheckX11Display();
