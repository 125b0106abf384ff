#include "frontend/InputRouter.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Input.h"

namespace es::frontend {

using platform::Vec2;

namespace {

struct DefaultKey {
    const char* key;
    std::initializer_list<const char*> objects;  // tried in this order
    const char* help;                            // what the key does, for `play --help`
};

// Button object names the scenes use, most specific first. Escape pauses in a
// battle, resumes from the pause panel, and otherwise goes back; it also closes
// a rewarded video before its end (no reward).
const DefaultKey kDefaultKeys[] = {
    {"Left", {"Left", "LeftButton", "MoveLeftButton"}, "walk left"},
    {"A", {"Left", "LeftButton"}, "walk left"},
    {"Right", {"Right", "RightButton", "MoveRightButton"}, "walk right"},
    {"D", {"Right", "RightButton"}, "walk right"},
    {"Space", {"Jump", "JumpButton"}, "jump"},
    {"W", {"Jump", "JumpButton"}, "jump"},
    {"Up", {"Jump", "JumpButton", "MoveUpButton"}, "jump"},
    {"J", {"Attack", "AttackButton", "MeleeButton"}, "strike"},
    {"K", {"FireBall", "FireBallButton"}, "fireball"},
    {"L", {"Rain", "RainButton"}, "fire rain"},
    {"U", {"AirAttack", "AirAttackButton"}, "dive"},
    {"I", {"Mine", "MineButton"}, "mine"},
    {"O", {"Levitation", "LevitationButton"}, "levitation"},
    {"P", {"Controll", "ControlButton"}, "mind control"},
    {"E",
     {"InventoryButtonGold", "InventoryButton", "PotionsButton", "InventoryCloseButton"},
     "potions panel"},
    {"Escape",
     {"VideoCloseButton", "PauseButton", "InventoryCloseButton", "ResumeButton", "CloseButton", "BackButton",
      "Back"},
     "pause, resume, close or back"},
    // The potions panel: drink with 1-6, buy with F1-F6, in the order of its rows.
    {"1", {"HpUseButton"}, "drink potion"},
    {"2", {"ManaUseButton"}, "drink potion"},
    {"3", {"DamageUseButton"}, "drink potion"},
    {"4", {"DefUseButton"}, "drink potion"},
    {"5", {"SpeedUseButton"}, "drink potion"},
    {"6", {"NoNameUseButton"}, "drink potion"},
    {"F1", {"HpBuyButton"}, "buy potion"},
    {"F2", {"ManaBuyButton"}, "buy potion"},
    {"F3", {"DamageBuyButton"}, "buy potion"},
    {"F4", {"DefBuyButton"}, "buy potion"},
    {"F5", {"SpeedBuyButton"}, "buy potion"},
    {"F6", {"NoNameBuyButton"}, "buy potion"},
    // The pause and game-over panels: Escape resumes, R plays the battle again
    // (restart or new battle), M leaves for the menu, Return takes the panel's
    // first choice.
    {"R", {"RestartButton", "NewBattleButton"}, "restart or new battle"},
    {"M", {"MenuButton"}, "menu"},
    {"Return", {"PlayButton", "OkButton", "ReviveButton", "NewBattleButton"}, "play, ok, revive or new battle"},
    // Not Return: that closes the tutorial's panels, and a press too many must not
    // throw the whole tutorial away.
    {"Tab", {"SkipButton", "NextControlButton"}, "skip the tutorial, next control (layout mode)"},
    // The game-over panel's double-crystals video.
    {"X", {"DoubleCrystalsButton"}, "double crystals"},
    // The controls' layout mode, opened from the settings: the arrows move the chosen
    // control (the layout mode's stand-ins are no buttons, so the arrows reach these).
    {"B", {"ControlsLayoutButton"}, "button layout"},
    {"Down", {"MoveDownButton"}, "move the control (arrows)"},
    {"=", {"GrowButton"}, "bigger"},
    {"Keypad +", {"GrowButton"}, "bigger"},
    {"-", {"ShrinkButton"}, "smaller"},
    {"Keypad -", {"ShrinkButton"}, "smaller"},
    {"H", {"LeftHandedButton"}, "left-handed"},
    {"Backspace", {"ResetLayoutButton"}, "reset the layout"},
};

// Keys that still move the heroine when a scene has no on-screen controls.
float DirectAxis(std::string_view key) {
    if (key == "Left" || key == "A") return -1.0f;
    if (key == "Right" || key == "D") return 1.0f;
    return 0.0f;
}
bool DirectJump(std::string_view key) {
    return key == "Space" || key == "W" || key == "Up";
}

bool HasControls(const platform::GameObject& go) {
    for (const auto& c : go.components())
        if (const auto* b = dynamic_cast<const platform::Button*>(c.get()))
            if (b->horizontal != 0.0f || !b->inputButton.empty()) return true;
    for (const platform::GameObject* child : go.children())
        if (HasControls(*child)) return true;
    return false;
}

// On-screen movement controls anywhere in the scene, shown or hidden. Hidden ones
// mean the heroine may not move now (she lies dead, a panel is up), so the keys
// must not steer her past them.
bool SceneHasControls(const platform::Scene& scene) {
    for (const platform::GameObject* root : scene.roots())
        if (HasControls(*root)) return true;
    return false;
}

}  // namespace

std::vector<std::string> DefaultKeyNames() {
    std::vector<std::string> names;
    for (const DefaultKey& k : kDefaultKeys) names.emplace_back(k.key);
    return names;
}

std::string DefaultKeyHelp(size_t width) {
    // Keys that do the same thing share one entry ("Space/W/Up jump"), in table order.
    std::vector<std::pair<std::string, std::string_view>> entries;
    for (const DefaultKey& k : kDefaultKeys) {
        auto same =
            std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.second == k.help; });
        if (same != entries.end())
            same->first += std::string("/") + k.key;
        else
            entries.emplace_back(k.key, k.help);
    }
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string entry = entries[i].first + " " + std::string(entries[i].second);
        entry += i + 1 < entries.size() ? "," : ".";
        if (column > 0 && column + 1 + entry.size() > width) {
            out += "\n";
            column = 0;
        } else if (column > 0) {
            out += " ";
            ++column;
        }
        out += entry;
        column += entry.size();
    }
    return out;
}

std::string KeyName(SDL_Keycode key) {
    return SDL_GetKeyName(key);
}

InputRouter::InputRouter(platform::Engine& engine) : engine_(engine) {}

void InputRouter::BindDefaultKeys() {
    size_t depth = 0;
    for (const DefaultKey& k : kDefaultKeys) depth = std::max(depth, k.objects.size());
    const size_t first = layers_.size();
    layers_.resize(first + depth);
    for (const DefaultKey& k : kDefaultKeys) {
        size_t i = 0;
        for (const char* object : k.objects) layers_[first + i++].Bind(k.key, object);
    }
}

std::string InputRouter::LoadKeyFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    platform::KeyBindings file;
    if (std::string error = file.LoadFile(path); !error.empty()) return error;
    layers_.insert(layers_.begin(), std::move(file));
    return {};
}

InputRouter::Pointer* InputRouter::FindPointer(int64_t id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void InputRouter::DropPointer(int64_t id) {
    std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
}

bool InputRouter::HoldsInput(const platform::Button& button) {
    return button.horizontal != 0.0f || !button.inputButton.empty();
}

void InputRouter::PointerDown(int64_t id, Vec2 screen, const Viewport& viewport) {
    platform::Scene* scene = engine_.scene();
    if (!scene) return;
    if (Pointer* old = FindPointer(id)) {  // a lost "up": end that press first
        if (old->button) platform::ReleaseButton(old->button.get(), false);
        if (platform::PointerSurface* surface = SurfaceOf(*old)) surface->SurfaceUp(id, old->last);
        DropPointer(id);
    }
    if (!viewport.Contains(screen)) return;
    const Vec2 canvas = viewport.ScreenToCanvas(screen);
    const platform::PointerHit hit = platform::HitTest(*scene, canvas);
    Pointer p{id, {}, {}, {}, canvas};
    if (hit.button && platform::PressButton(&hit.button->gameObject())) p.button = &hit.button->gameObject();
    if (hit.slider) {
        hit.slider->SetFromCanvasPoint(canvas);
        p.slider = hit.slider;
    }
    if (hit.surface) {
        p.surface = dynamic_cast<platform::Component*>(hit.surface);
        hit.surface->SurfaceDown(id, canvas);
    }
    if (p.button || p.slider || p.surface) pointers_.push_back(std::move(p));
}

platform::PointerSurface* InputRouter::SurfaceOf(const Pointer& p) {
    return dynamic_cast<platform::PointerSurface*>(p.surface.get());
}

void InputRouter::Scroll(Vec2 screen, float steps, const Viewport& viewport) {
    platform::Scene* scene = engine_.scene();
    if (!scene || !viewport.Contains(screen) || steps == 0.0f) return;
    const Vec2 canvas = viewport.ScreenToCanvas(screen);
    if (platform::PointerSurface* surface = platform::HitTest(*scene, canvas).surface)
        surface->SurfaceScroll(canvas, steps);
}

void InputRouter::PointerMove(int64_t id, Vec2 screen, const Viewport& viewport) {
    platform::Scene* scene = engine_.scene();
    Pointer* p = FindPointer(id);
    if (!scene || !p) return;
    const Vec2 canvas = viewport.ScreenToCanvas(screen);
    if (p->surface) {
        p->last = canvas;
        if (platform::PointerSurface* surface = SurfaceOf(*p)) surface->SurfaceMove(id, canvas);
        return;
    }
    if (p->slider) {
        p->slider->SetFromCanvasPoint(canvas);
        return;
    }
    // A thumb that slides off a button lets it go without a click; sliding onto a
    // movement button (left to right) takes that one, as players expect on phones.
    platform::Button* under = platform::FindButtonAt(*scene, canvas);
    platform::GameObject* held = p->button.get();
    if (held && under && &under->gameObject() == held) return;
    if (held) {
        platform::ReleaseButton(held, false);
        p->button = nullptr;
    }
    if (under && HoldsInput(*under) && platform::PressButton(&under->gameObject()))
        p->button = &under->gameObject();
}

void InputRouter::PointerUp(int64_t id, Vec2 screen, const Viewport& viewport) {
    Pointer* p = FindPointer(id);
    if (!p) return;
    if (platform::GameObject* held = p->button.get()) {
        bool over = false;
        if (platform::Scene* scene = engine_.scene()) {
            platform::Button* under = platform::FindButtonAt(*scene, viewport.ScreenToCanvas(screen));
            over = under && &under->gameObject() == held;
        }
        platform::ReleaseButton(held, over);
    }
    if (platform::PointerSurface* surface = SurfaceOf(*p))
        surface->SurfaceUp(id, viewport.ScreenToCanvas(screen));
    DropPointer(id);
}

void InputRouter::KeyDown(std::string_view keyName) {
    platform::Scene* scene = engine_.scene();
    if (!scene) return;
    for (auto& layer : layers_)
        if (layer.KeyDown(*scene, keyName)) return;
    // No button took it: movement keys still move in scenes without on-screen controls.
    const std::string key(keyName);
    if (std::find(directKeys_.begin(), directKeys_.end(), key) != directKeys_.end()) return;
    if ((DirectAxis(keyName) != 0.0f || DirectJump(keyName)) && SceneHasControls(*scene)) return;
    auto& input = engine_.Get<platform::Input>();
    if (float axis = DirectAxis(keyName); axis != 0.0f) {
        directKeys_.push_back(key);
        input.SetHorizontal(axis);
    } else if (DirectJump(keyName)) {
        directKeys_.push_back(key);
        input.Press("Jump");
    }
}

std::string InputRouter::KeyFor(const platform::GameObject& button) const {
    const platform::Scene* scene = engine_.scene();
    for (size_t i = 0; i < layers_.size(); ++i) {
        const std::string_view key = layers_[i].KeyFor(button.name());
        if (key.empty()) continue;
        // An earlier layer that gives the key to another button of this scene takes it first;
        // an object of that name that is no button (the "FireBall" sound) takes nothing.
        bool taken = false;
        for (size_t j = 0; j < i && !taken; ++j) {
            const std::string_view other = layers_[j].BoundTo(key);
            if (other.empty() || other == button.name() || !scene) continue;
            const platform::GameObject* o = scene->Find(other);
            taken = o && o->GetComponent<platform::Button>();
        }
        if (!taken) return std::string(key);
    }
    return {};
}

void InputRouter::KeyUp(std::string_view keyName) {
    for (auto& layer : layers_) layer.KeyUp(keyName);
    auto it = std::find(directKeys_.begin(), directKeys_.end(), keyName);
    if (it == directKeys_.end()) return;
    directKeys_.erase(it);
    auto& input = engine_.Get<platform::Input>();
    if (DirectJump(keyName)) {
        input.Release("Jump");
        return;
    }
    // The axis follows whichever movement key is still held.
    float axis = 0.0f;
    for (const std::string& k : directKeys_)
        if (float a = DirectAxis(k); a != 0.0f) axis = a;
    input.SetHorizontal(axis);
}

void InputRouter::ReleaseAll() {
    for (auto& p : pointers_) {
        if (p.button) platform::ReleaseButton(p.button.get(), false);
        if (platform::PointerSurface* surface = SurfaceOf(p)) surface->SurfaceUp(p.id, p.last);
    }
    pointers_.clear();
    for (auto& layer : layers_) layer.ReleaseAll();
    if (!directKeys_.empty()) {
        auto& input = engine_.Get<platform::Input>();
        for (const std::string& k : directKeys_)
            if (DirectJump(k)) input.Release("Jump");
        input.SetHorizontal(0.0f);
        directKeys_.clear();
    }
}

void InputRouter::Handle(const SDL_Event& e, const Viewport& viewport, int windowWidth, int windowHeight) {
    auto finger = [&](const SDL_TouchFingerEvent& f) {
        return Vec2{f.x * static_cast<float>(windowWidth), f.y * static_cast<float>(windowHeight)};
    };
    // Touch id and finger id together name one finger across several touch devices.
    auto fingerId = [](const SDL_TouchFingerEvent& f) {
        return static_cast<int64_t>((static_cast<uint64_t>(f.touchId) << 32) ^
                                    static_cast<uint64_t>(f.fingerId)) &
               INT64_MAX;
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerDown(kMousePointer, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                            viewport);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                PointerMove(kMousePointer, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                            viewport);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerUp(kMousePointer, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                          viewport);
            break;
        // Touches that SDL makes up from the mouse (on some platforms) are the mouse's already.
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                touched_ = true;  // a touch screen: the buttons need no key hints
                PointerDown(fingerId(e.tfinger), finger(e.tfinger), viewport);
            }
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                PointerMove(fingerId(e.tfinger), finger(e.tfinger), viewport);
            break;
        case SDL_FINGERUP:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                PointerUp(fingerId(e.tfinger), finger(e.tfinger), viewport);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                int x = 0;
                int y = 0;
                SDL_GetMouseState(&x, &y);
                const float steps =
                    static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                Scroll({static_cast<float>(x), static_cast<float>(y)}, steps, viewport);
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) KeyDown(KeyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            KeyUp(KeyName(e.key.keysym.sym));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        default:
            break;
    }
}

}  // namespace es::frontend
