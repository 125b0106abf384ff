// What a browser page's test harness may ask the running game: the scene, whether
// the game is paused, where the heroine stands, which buttons can be pressed and
// where they are on the interface canvas, and the stored progress. A read-only
// look for the smoke test, so that it touches the buttons where they are drawn
// rather than at positions copied from a screenshot.
#pragma once

#include <string>

namespace es::platform {
class Engine;
}

namespace es::app {

/// One JSON object: {"scene", "frame", "paused", "timeScale", "heroine": {x, y} or null,
/// "buttons": [{"path", "x", "y", "w", "h"} in canvas units, y up], "store": {key: value}}.
std::string DescribeForPage(platform::Engine& engine);

}  // namespace es::app
