#pragma once
// The optional start-up picture, shown for four seconds unless switched off with
// "Hide this at next startup".

#include "ui/AppContext.h"

namespace ft::ui {

// Shows the splash when "ShowAgain" reads as 0 and a picture is in <folder>/Splash/, waits, hides it.
// Returns at once otherwise. Never stops start-up.
void SplashShow(AppContext& context);

} // namespace ft::ui
