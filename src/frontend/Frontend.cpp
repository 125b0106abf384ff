// SDL2 front end (window, drawing, input, sound). Filled in by the window work.
namespace es::frontend {
int FrontendPlaceholder() { return 0; }
}  // namespace es::frontend
