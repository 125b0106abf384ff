/*
 * Lets the player arrange copies of the battle's controls by touch, mouse or buttons. The first
 * opening loads the battle scene and copies the looks of its controls; each opening then takes the
 * saved places into edited_ and arranges the copies from them. Moves and resizes end in SetRect,
 * which fits the rectangle, places the copy and records the result in edited_; only Save and Done
 * write that to the file. slots_, rects_ and standIns_ share one index, which selected_ and the
 * control of each drag also use.
 */
#include "flow/ControlsLayoutEditor.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "flow/ControlsLayoutFile.h"
#include "flow/Languages.h"
#include "flow/SettingColors.h"
#include "platform/core/Format.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace es::game {

using platform::Rect;
using platform::Vec2;

ES_REGISTER(ControlsLayoutEditor)

namespace {

// The corner handle is a touch target like any other.
constexpr float kHandleSide = 96.0f;
// The frame drawn around the chosen control.
constexpr float kSelectionMargin = 10.0f;

Rect Around(Vec2 centre, float w, float h) {
    return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

// A stand-in for one control of the battle, with the control's looks only: its
// plate, icon and labels (in three languages), none of its calls or behaviours.
// Filled images show a state in play (a cooldown's shade) and are left out.
platform::GameObject* CopyLooks(const platform::GameObject& from, platform::Scene& into,
                                platform::GameObject* parent) {
    platform::GameObject* to = into.CreateObject(from.name(), parent);
    to->transform().SetLocalScale(from.transform().localScale());
    // Parts hidden in the battle scene stay hidden in the copy; BuildStandIns switches on only the
    // top object.
    to->SetActive(from.activeSelf());
    if (const auto* r = from.GetComponent<platform::UiRect>()) {
        auto* c = to->AddComponent<platform::UiRect>();
        c->anchorMin = r->anchorMin;
        c->anchorMax = r->anchorMax;
        c->pivot = r->pivot;
        c->position = r->position;
        c->size = r->size;
    }
    if (const auto* i = from.GetComponent<platform::Image>(); i && i->fill == platform::ImageFill::None) {
        auto* c = to->AddComponent<platform::Image>();
        c->color = i->color;
        c->sprite = i->sprite;
        // With this off the copied image does not catch presses; ControlAt finds the control under
        // a finger from rects_ instead.
        c->raycastTarget = false;
    }
    if (const auto* t = from.GetComponent<platform::Text>()) {
        auto* c = to->AddComponent<platform::Text>();
        c->text = t->text;
        c->fontSize = t->fontSize;
        c->color = t->color;
        c->alignment = t->alignment;
    }
    if (const auto* l = from.GetComponent<Languages>()) {
        auto* c = to->AddComponent<Languages>();
        c->Ukr = l->Ukr;
        c->Rus = l->Rus;
    }
    for (const platform::GameObject* child : from.children()) CopyLooks(*child, into, to);
    return to;
}

}  // namespace

void ControlsLayoutEditor::Describe(platform::TypeBuilder& t) {
    t.Field("battleScene", &ControlsLayoutEditor::battleScene);
    t.Field("controlsPath", &ControlsLayoutEditor::controlsPath);
    t.Field("controls", &ControlsLayoutEditor::controls);
    t.Field("area", &ControlsLayoutEditor::area);
    t.Field("selection", &ControlsLayoutEditor::selection);
    t.Field("handle", &ControlsLayoutEditor::handle);
    t.Field("sizeText", &ControlsLayoutEditor::sizeText);
    t.Field("leftHandedButton", &ControlsLayoutEditor::leftHandedButton);
    t.Field("damagedNotice", &ControlsLayoutEditor::damagedNotice);
    t.Field("saveFailedNotice", &ControlsLayoutEditor::saveFailedNotice);
    t.Field("closeTo", &ControlsLayoutEditor::closeTo);
    t.Field("moveLeftButton", &ControlsLayoutEditor::moveLeftButton);
    t.Field("moveRightButton", &ControlsLayoutEditor::moveRightButton);
    t.Field("moveUpButton", &ControlsLayoutEditor::moveUpButton);
    t.Field("moveDownButton", &ControlsLayoutEditor::moveDownButton);
    t.Field("growButton", &ControlsLayoutEditor::growButton);
    t.Field("shrinkButton", &ControlsLayoutEditor::shrinkButton);
    t.Field("moveStep", &ControlsLayoutEditor::moveStep);
    t.Field("moveSpeed", &ControlsLayoutEditor::moveSpeed);
    t.Field("resizeStep", &ControlsLayoutEditor::resizeStep);
    t.Field("resizeRate", &ControlsLayoutEditor::resizeRate);
    t.Field("holdDelay", &ControlsLayoutEditor::holdDelay);
    t.Op("NextControl", &ControlsLayoutEditor::NextControl);
    t.Op("ToggleLeftHanded", &ControlsLayoutEditor::ToggleLeftHanded);
    t.Op("ResetLayout", &ControlsLayoutEditor::ResetLayout);
    t.Op("MoveLeft", &ControlsLayoutEditor::MoveLeft);
    t.Op("MoveRight", &ControlsLayoutEditor::MoveRight);
    t.Op("MoveUp", &ControlsLayoutEditor::MoveUp);
    t.Op("MoveDown", &ControlsLayoutEditor::MoveDown);
    t.Op("Grow", &ControlsLayoutEditor::Grow);
    t.Op("Shrink", &ControlsLayoutEditor::Shrink);
    t.Op("Save", &ControlsLayoutEditor::Save);
    t.Op("Done", &ControlsLayoutEditor::Done);
}

// Each opening starts from what is saved: leaving without saving drops the changes.
void ControlsLayoutEditor::OnEnable() {
    // The copies stay in place when the screen closes, so later openings do not load the battle
    // again.
    if (!built_) BuildStandIns();
    ControlsLayoutFile& file = engine().Get<ControlsLayoutFile>();
    edited_ = file.places();
    drags_.clear();
    held_.fill(0.0f);
    // No control is chosen. This has to come before Rearrange, which ends by showing the
    // selection.
    selected_ = -1;
    Rearrange();
    if (damagedNotice) damagedNotice->SetActive(!file.problems().empty());
    if (saveFailedNotice) saveFailedNotice->SetActive(false);
}

// A finger still down when the screen closes may not send its lift here, so its drag must not
// survive into the next opening.
void ControlsLayoutEditor::OnDisable() {
    drags_.clear();
}

void ControlsLayoutEditor::BuildStandIns() {
    // Set before anything can fail, so a missing scene or path is reported once and not tried
    // again at every opening.
    built_ = true;
    if (!controls) return;
    // The battle is read, not run: its objects stay dormant and go with the loader's scene.
    platform::SceneLoadResult battle = platform::SceneLoader(engine()).LoadBuildIndex(battleScene);
    const platform::GameObject* source = battle.scene ? battle.scene->FindAnyByPath(controlsPath) : nullptr;
    if (!source) {
        std::cerr << "the layout mode found no \"" << controlsPath << "\" in the scene at build index "
                  << battleScene << (battle.errors.empty() ? "" : ": " + battle.errors.front()) << "\n";
        return;
    }
    // ControlSlotsOf and the loop below skip the same children, those without a UiRect, which
    // keeps slots_ and standIns_ in step.
    slots_ = ControlSlotsOf(*source);
    for (const platform::GameObject* child : source->children()) {
        if (!child->GetComponent<platform::UiRect>()) continue;
        platform::GameObject* standIn = CopyLooks(*child, scene(), controls.get());
        // A control the battle shows only at times (a spell not bought yet) is placed all the same.
        standIn->SetActive(true);
        scene().Spawn(standIn);
        standIns_.emplace_back(standIn);
    }
}

Rect ControlsLayoutEditor::Bounds() const {
    if (area) return area->CanvasRect();
    return {0.0f, 0.0f, platform::kCanvasWidth, platform::kCanvasHeight};
}

// Works out all the rectangles again from edited_ and drops what rects_ held. It serves the
// opening and the reset, where many places change at once.
void ControlsLayoutEditor::Rearrange() {
    rects_ = ArrangeControls(slots_, edited_, Bounds());
    for (size_t i = 0; i < rects_.size() && i < standIns_.size(); ++i)
        if (platform::GameObject* s = standIns_[i].get())
            if (auto* r = s->GetComponent<platform::UiRect>()) PlaceControl(*r, rects_[i]);
    PaintButton(leftHandedButton, edited_.leftHanded ? kLanguageSelected : kNotSelected);
    ShowSelection();
}

// A name without a slot gives an empty rectangle; if two slots share a name, the first one counts.
Rect ControlsLayoutEditor::RectOf(const std::string& name) const {
    for (size_t i = 0; i < slots_.size() && i < rects_.size(); ++i)
        if (slots_[i].name == name) return rects_[i];
    return {};
}

// An index out of range clears the selection, so the -1 from ControlAt can be passed straight in.
void ControlsLayoutEditor::Select(int index) {
    selected_ = index >= 0 && index < static_cast<int>(rects_.size()) ? index : -1;
    ShowSelection();
}

int ControlsLayoutEditor::ControlAt(Vec2 point) const {
    // The last one is drawn on top.
    for (int i = static_cast<int>(rects_.size()) - 1; i >= 0; --i)
        if (rects_[static_cast<size_t>(i)].Contains(point)) return i;
    return -1;
}

void ControlsLayoutEditor::SetRect(int index, Rect rect) {
    if (index < 0 || index >= static_cast<int>(rects_.size())) return;
    const size_t i = static_cast<size_t>(index);
    rects_[i] = FitControl(rect, Bounds());
    if (platform::GameObject* s = i < standIns_.size() ? standIns_[i].get() : nullptr)
        if (auto* r = s->GetComponent<platform::UiRect>()) PlaceControl(*r, rects_[i]);
    // Recorded after fitting, so the place matches what is seen. It is recorded even if the
    // rectangle came out unchanged, and from then on the control no longer takes its authored
    // place.
    edited_.places[slots_[i].name] = PlaceOf(rects_[i]);
    if (index == selected_) ShowSelection();
}

// Keeps the centre and the current shape: a control 200 by 100 given height 150 becomes 300 by
// 150, before FitControl applies its limits.
void ControlsLayoutEditor::Resize(int index, float height) {
    if (index < 0 || index >= static_cast<int>(rects_.size())) return;
    const Rect& r = rects_[static_cast<size_t>(index)];
    const float aspect = r.h > 0.0f ? r.w / r.h : 1.0f;
    // A height that is NaN or infinite would make the centre NaN, which no clamp brings back into
    // the bounds, and the place would be recorded that way.
    if (!std::isfinite(height)) return;
    SetRect(index, Around(r.Center(), height * aspect, height));
}

// Brings the frame, the handle and the size figure in line with selected_ and rects_, so it has to
// run after a change to either.
void ControlsLayoutEditor::ShowSelection() {
    const bool shown = selected_ >= 0 && selected_ < static_cast<int>(rects_.size());
    if (selection) selection->gameObject().SetActive(shown);
    if (handle) handle->gameObject().SetActive(shown);
    if (sizeText) sizeText->text = "";
    if (!shown) return;
    const Rect r = rects_[static_cast<size_t>(selected_)];
    if (selection)
        PlaceControl(*selection, {r.x - kSelectionMargin, r.y - kSelectionMargin,
                                  r.w + 2.0f * kSelectionMargin, r.h + 2.0f * kSelectionMargin});
    if (handle) {
        // On the top right corner, kept on the screen.
        Rect h = Around({r.x + r.w, r.y + r.h}, kHandleSide, kHandleSide);
        // Near an edge the handle moves inwards and is no longer centred on the corner.
        h.x = std::clamp(h.x, 0.0f, platform::kCanvasWidth - h.w);
        h.y = std::clamp(h.y, 0.0f, platform::kCanvasHeight - h.h);
        PlaceControl(*handle, h);
    }
    // The figure is the height as a share of the canvas: a wide control at kMinControlSide reads
    // "8 %".
    if (sizeText) sizeText->text = platform::FormatFixed(r.h / platform::kCanvasHeight * 100.0f, 0) + " %";
}

// ---- buttons and keys ----------------------------------------------------------------

void ControlsLayoutEditor::NextControl() {
    // Without this the remainder below would divide by zero.
    if (rects_.empty()) return;
    // From -1, with nothing chosen, this gives 0, and after the last control it returns to the
    // first.
    Select((selected_ + 1) % static_cast<int>(rects_.size()));
}

// Mirrors what is on the screen, moved controls included, and through SetRect gives every control
// a place of its own. After that the flag no longer decides where these controls stand until
// ResetLayout erases their places.
void ControlsLayoutEditor::ToggleLeftHanded() {
    std::vector<Rect> mirrored = rects_;
    MirrorControls(slots_, mirrored, Bounds());
    edited_.leftHanded = !edited_.leftHanded;
    for (size_t i = 0; i < mirrored.size(); ++i) SetRect(static_cast<int>(i), mirrored[i]);
    PaintButton(leftHandedButton, edited_.leftHanded ? kLanguageSelected : kNotSelected);
}

// Every control back where the battle puts it, for the hand chosen.
void ControlsLayoutEditor::ResetLayout() {
    // Erases only the names this battle scene has; places under other names stay in edited_ and
    // are saved again.
    for (const ControlSlot& s : slots_) edited_.places.erase(s.name);
    Rearrange();
}

void ControlsLayoutEditor::MoveBy(float dx, float dy) {
    if (rects_.empty()) return;
    // With nothing chosen the first control is taken and moved by the same press. The list is not
    // empty here, so Select(0) leaves a valid index for the line below.
    if (selected_ < 0) Select(0);
    Rect r = rects_[static_cast<size_t>(selected_)];
    r.x += dx;
    r.y += dy;
    SetRect(selected_, r);
}

void ControlsLayoutEditor::ResizeBy(float factor) {
    if (rects_.empty()) return;
    if (selected_ < 0) Select(0);
    // The factor works on the fitted height, so once a size limit is reached further presses in
    // that direction leave the size as it is.
    Resize(selected_, rects_[static_cast<size_t>(selected_)].h * factor);
}

void ControlsLayoutEditor::MoveLeft() {
    MoveBy(-moveStep, 0.0f);
}
void ControlsLayoutEditor::MoveRight() {
    MoveBy(moveStep, 0.0f);
}
void ControlsLayoutEditor::MoveUp() {
    // Canvas y grows upwards, so up is the positive direction.
    MoveBy(0.0f, moveStep);
}
void ControlsLayoutEditor::MoveDown() {
    MoveBy(0.0f, -moveStep);
}
void ControlsLayoutEditor::Grow() {
    ResizeBy(resizeStep);
}
void ControlsLayoutEditor::Shrink() {
    // Dividing by the step undoes one Grow, apart from rounding and the size limits: a step of
    // 1.25 takes 100 to 125 and back to 100.
    ResizeBy(1.0f / resizeStep);
}

void ControlsLayoutEditor::Save() {
    SaveNow();
}

// An empty error text means the save succeeded. The notice about a damaged file then goes as well,
// while after a failure it stays as it was.
bool ControlsLayoutEditor::SaveNow() {
    const std::string error = engine().Get<ControlsLayoutFile>().Save(edited_);
    if (saveFailedNotice) saveFailedNotice->SetActive(!error.empty());
    if (damagedNotice && error.empty()) damagedNotice->SetActive(false);
    return error.empty();
}

void ControlsLayoutEditor::Done() {
    // A failed save keeps the screen open, because closing it would lose the edits: the next
    // opening reads the saved places again.
    if (!SaveNow()) return;
    gameObject().SetActive(false);
    if (closeTo) closeTo->SetActive(true);
}

// A press moves or resizes once (the buttons call on the press itself); held on,
// the change goes on at a steady speed, on real time, since the menu may be paused.
void ControlsLayoutEditor::Update() {
    const float dt = time().unscaledDeltaTime;
    // The order has to match the cases of the switch below, and held_ is indexed the same way.
    const platform::Ref<platform::Button>* buttons[] = {&moveLeftButton, &moveRightButton, &moveUpButton,
                                                        &moveDownButton, &growButton,      &shrinkButton};
    for (size_t k = 0; k < held_.size(); ++k) {
        const platform::Button* b = buttons[k]->get();
        // A missing button counts as released. Each release clears the time, so the next hold
        // waits out the full delay.
        if (!b || !b->pressed()) {
            held_[k] = 0.0f;
            continue;
        }
        held_[k] += dt;
        // With holdDelay 0.5 and frames of 0.25 seconds, the first two frames change nothing and
        // the third is the first to move the control.
        if (held_[k] <= holdDelay) continue;
        const float move = moveSpeed * dt;
        // Growth is a factor and not a length: resizeRate 0.5 over a frame of 0.02 seconds gives
        // 1.01, so large controls change by more units than small ones.
        const float grow = 1.0f + resizeRate * dt;
        switch (k) {
            case 0:
                MoveBy(-move, 0.0f);
                break;
            case 1:
                MoveBy(move, 0.0f);
                break;
            case 2:
                MoveBy(0.0f, move);
                break;
            case 3:
                MoveBy(0.0f, -move);
                break;
            case 4:
                ResizeBy(grow);
                break;
            default:
                ResizeBy(1.0f / grow);
                break;
        }
    }
}

// ---- fingers and the mouse -------------------------------------------------------------

ControlsLayoutEditor::Drag* ControlsLayoutEditor::DragOf(int64_t pointer) {
    for (Drag& d : drags_)
        if (d.pointer == pointer || d.partner == pointer) return &d;
    return nullptr;
}

// Tries the meanings of a press in order: second finger of a pinch, grip on the resize handle,
// drag of the control under the point. A press on none of them clears the selection.
void ControlsLayoutEditor::SurfaceDown(int64_t pointer, Vec2 point) {
    // Ending the old drag first keeps a pointer out of two drags at once, of which DragOf would
    // find only the first.
    if (DragOf(pointer)) SurfaceUp(pointer, point);  // a lost lift
    // A second finger while one drags a control: the two pinch it.
    for (Drag& d : drags_)
        if (d.kind == Gesture::Move && d.partner < 0) {
            // The second finger need not touch the control: a press anywhere joins the drag that
            // is going on.
            d.kind = Gesture::Pinch;
            d.partner = pointer;
            d.partnerPoint = point;
            // Later moves divide by this distance, so it is kept at 1 or more even when both
            // points coincide.
            d.startDistance = std::max(1.0f, (d.point - point).Length());
            d.startHeight = rects_[static_cast<size_t>(d.control)].h;
            return;
        }
    if (selected_ >= 0 && handle && handle->gameObject().activeInHierarchy() &&
        handle->CanvasRect().Contains(point)) {
        // The handle is tried before the controls because it overlaps the corner of the chosen one
        // and may lie over a neighbour.
        const Rect& r = rects_[static_cast<size_t>(selected_)];
        Drag d;
        d.pointer = pointer;
        d.kind = Gesture::Resize;
        d.control = selected_;
        d.point = point;
        d.startDistance = std::max(1.0f, (point - r.Center()).Length());
        d.startHeight = r.h;
        drags_.push_back(d);
        return;
    }
    const int at = ControlAt(point);
    Select(at);
    if (at < 0) return;
    Drag d;
    d.pointer = pointer;
    d.kind = Gesture::Move;
    d.control = at;
    d.point = point;
    // The distance from the finger to the centre is added back on each move, so the control does
    // not jump to the finger when first dragged.
    d.offset = rects_[static_cast<size_t>(at)].Center() - point;
    drags_.push_back(d);
}

void ControlsLayoutEditor::SurfaceMove(int64_t pointer, Vec2 point) {
    Drag* d = DragOf(pointer);
    if (!d || d->control < 0 || d->control >= static_cast<int>(rects_.size())) return;
    (d->pointer == pointer ? d->point : d->partnerPoint) = point;
    const Rect r = rects_[static_cast<size_t>(d->control)];
    switch (d->kind) {
        case Gesture::Move:
            // Placed from the finger and not from the last rectangle, so a control stopped at an
            // edge stays there until the finger has come back far enough.
            SetRect(d->control, Around(point + d->offset, r.w, r.h));
            break;
        case Gesture::Resize:
            // Measured against the start of the drag, so rounding does not add up over many moves.
            // A grip 50 from the centre pulled out to 75 takes a height of 100 to 150.
            Resize(d->control, d->startHeight * (point - r.Center()).Length() / d->startDistance);
            break;
        case Gesture::Pinch:
            // The same ratio with the distance between the two fingers; the control grows about
            // its own centre, not about theirs.
            Resize(d->control, d->startHeight * (d->point - d->partnerPoint).Length() / d->startDistance);
            break;
    }
}

void ControlsLayoutEditor::SurfaceUp(int64_t pointer, Vec2 /*point*/) {
    for (auto it = drags_.begin(); it != drags_.end(); ++it) {
        Drag& d = *it;
        if (d.pointer != pointer && d.partner != pointer) continue;
        if (d.kind != Gesture::Pinch) {
            // Erasing invalidates the iterator and d, so the loop must not go on.
            drags_.erase(it);
            return;
        }
        // One finger of a pinch lifts: the other drags on from where it is.
        if (d.pointer == pointer) {
            // The first finger has lifted, so the second takes over its pointer and point before
            // the partner is cleared.
            d.pointer = d.partner;
            d.point = d.partnerPoint;
        }
        d.partner = -1;
        d.kind = Gesture::Move;
        // The old offset belongs to the time before the pinch; without a new one the control would
        // jump at the next move.
        if (d.control >= 0 && d.control < static_cast<int>(rects_.size()))
            d.offset = rects_[static_cast<size_t>(d.control)].Center() - d.point;
        return;
    }
}

// Acts on the control under the point, or on the chosen one if there is none. Steps multiply: two
// of them take a height of 100 to 121, and negative steps shrink it by the same factor.
void ControlsLayoutEditor::SurfaceScroll(Vec2 point, float steps) {
    int at = ControlAt(point);
    if (at < 0) at = selected_;
    if (at < 0) return;
    Select(at);
    Resize(at, rects_[static_cast<size_t>(at)].h * std::pow(1.1f, steps));
}

}  // namespace es::game
