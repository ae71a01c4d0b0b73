// The keys the window reacts to, without a window: back, and full screen on F11 / Alt+Enter.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/gl_view.h"

using eng::WindowKey;

// Each row goes through windowKeyFor on its own, with no event loop, so a row depends on nothing
// but its key, modifiers and repeat flag. A new rule for the window's keys needs a row that reacts
// and a near miss that must not, as "Enter alone" and "Ctrl+Enter" are for Alt+Enter.
TEST(WindowKeys, BackAndFullScreenKeys) {
  // mod is a mask of SDL KMOD bits, so several may be set at once: Alt+Shift+Enter passes
  // KMOD_LALT | KMOD_LSHIFT and must still toggle, which an exact comparison with one Alt value
  // would miss.
  struct Case { const char* name; SDL_Keycode key; unsigned mod; bool repeat; WindowKey want; };
  const Case cases[] = {
      {"Escape", SDLK_ESCAPE, KMOD_NONE, false, WindowKey::Back},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, false, WindowKey::Back},
      {"Android back", SDLK_AC_BACK, KMOD_NONE, false, WindowKey::Back},
      {"held Escape repeats nothing", SDLK_ESCAPE, KMOD_NONE, true, WindowKey::None},
      {"F11", SDLK_F11, KMOD_NONE, false, WindowKey::ToggleFullscreen},
      {"F11 with Num Lock on", SDLK_F11, KMOD_NUM, false, WindowKey::ToggleFullscreen},
      {"held F11 toggles once", SDLK_F11, KMOD_NONE, true, WindowKey::None},
      {"left Alt+Enter", SDLK_RETURN, KMOD_LALT, false, WindowKey::ToggleFullscreen},
      {"right Alt+Enter", SDLK_RETURN, KMOD_RALT, false, WindowKey::ToggleFullscreen},
      {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_LALT, false, WindowKey::ToggleFullscreen},
      {"Alt+Shift+Enter", SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT, false, WindowKey::ToggleFullscreen},
      {"held Alt+Enter toggles once", SDLK_RETURN, KMOD_LALT, true, WindowKey::None},
      {"Enter alone", SDLK_RETURN, KMOD_NONE, false, WindowKey::None},
      {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, false, WindowKey::None},
      {"Alt alone", SDLK_LALT, KMOD_LALT, false, WindowKey::None},
      {"F10", SDLK_F10, KMOD_NONE, false, WindowKey::None},
      {"a letter", SDLK_a, KMOD_NONE, false, WindowKey::None},
  };
  for (const Case& c : cases) {
    // Puts the row's name into a failure message, since every row shares the one expectation.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(eng::windowKeyFor(c.key, c.mod, c.repeat), c.want);
  }
}
