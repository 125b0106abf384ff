/*
 * Turns the controls' authored rectangles and the player's saved places into final rectangles on
 * the canvas, and reads and writes those places as JSON. ControlSlotsOf collects the slots,
 * ArrangeControls works out a rectangle for each of them, and PlaceControl writes one into a
 * UiRect. Slots and rectangles are paired by index, so both lists must keep the same order. The
 * functions keep no state between calls.
 */
#include "flow/ControlPlaces.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Format.h"
#include "platform/scene/GameObject.h"

namespace es::game {

using platform::Rect;

namespace {

// ReadControlPlaces refuses any other number, so raising this makes files written before unusable.
constexpr int kFormat = 1;

// Walks up to the nearest ancestor with a UiRect, passing over objects without one; if there is
// none, the whole canvas is the parent.
Rect ParentRect(const platform::GameObject& go) {
    for (const platform::GameObject* up = go.parent(); up; up = up->parent())
        if (const auto* r = up->GetComponent<platform::UiRect>()) return r->CanvasRect();
    return {0.0f, 0.0f, platform::kCanvasWidth, platform::kCanvasHeight};
}

// Width over height, or 1 for a rectangle without area, so that callers can divide by the result.
float Aspect(const Rect& r) {
    return r.h > 0.0f && r.w > 0.0f ? r.w / r.h : 1.0f;
}

Rect AroundCentre(platform::Vec2 centre, float w, float h) {
    return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

std::pair<size_t, size_t> LineColumn(std::string_view text, size_t byte) {
    const size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, end - lineStart + 1};
}

}  // namespace

std::vector<ControlSlot> ControlSlotsOf(const platform::GameObject& controls) {
    std::vector<ControlSlot> slots;
    for (const platform::GameObject* child : controls.children()) {
        const auto* rect = child->GetComponent<platform::UiRect>();
        // A skipped child takes no slot, so code that walks the children beside the slots must
        // skip the same ones.
        if (!rect) continue;
        const auto* button = child->GetComponent<platform::Button>();
        slots.push_back({child->name(), rect->CanvasRect(), button ? button->horizontal : 0.0f});
    }
    return slots;
}

void PlaceControl(platform::UiRect& rect, const Rect& target) {
    const Rect parent = ParentRect(rect.gameObject());
    // With both anchors on one point the parent's size no longer adds to the control's, so size
    // alone gives the width and height below.
    rect.anchorMax = rect.anchorMin;
    const platform::Vec3 scale = rect.gameObject().transform().localScale();
    // The object's scale multiplies its size on the canvas and is divided out here: a target 200
    // wide at scale 2 gets size 100. The sign is dropped so that a flipped control keeps a
    // positive size, and a scale near zero counts as 1.
    const float sx = std::fabs(scale.x) > 1e-6f ? std::fabs(scale.x) : 1.0f;
    const float sy = std::fabs(scale.y) > 1e-6f ? std::fabs(scale.y) : 1.0f;
    rect.size.x = target.w / sx;
    rect.size.y = target.h / sy;
    // The position is the pivot's distance from the anchor. A target at x 100, 50 wide, with pivot
    // 0.5, under a parent from 0 to 1000 with anchor 0.5, gives 125 - 500 = -375.
    rect.position.x = target.x + rect.pivot.x * target.w - parent.x - rect.anchorMin.x * parent.w;
    rect.position.y = target.y + rect.pivot.y * target.h - parent.y - rect.anchorMin.y * parent.h;
}

Rect FitControl(Rect r, const Rect& bounds) {
    const float aspect = Aspect(r);
    const platform::Vec2 centre = r.Center();
    // Height limits that keep both sides at least the minimum and the shorter at most the maximum.
    float h = r.h > 0.0f ? r.h : kMinControlSide;
    // The shorter side is the height of a wide control and the width of a tall one. At aspect 0.5
    // the height must therefore lie between twice kMinControlSide and twice kMaxControlSide.
    const float minH = aspect >= 1.0f ? kMinControlSide : kMinControlSide / aspect;
    const float maxH = std::max(minH, aspect >= 1.0f ? kMaxControlSide : kMaxControlSide / aspect);
    h = std::clamp(h, minH, maxH);
    // Never larger than the space it must stay in.
    h = std::min({h, bounds.h, bounds.w / aspect});
    // Where the space is smaller than the minimum size, the space wins.
    r = AroundCentre(centre, h * aspect, h);
    // The inner max keeps the upper limit from falling below the lower one when rounding leaves r
    // a hair wider than the bounds; std::clamp requires that order.
    r.x = std::clamp(r.x, bounds.x, std::max(bounds.x, bounds.x + bounds.w - r.w));
    r.y = std::clamp(r.y, bounds.y, std::max(bounds.y, bounds.y + bounds.h - r.h));
    return r;
}

// Only the height is stored: size 150 on a slot authored 200 by 100 gives 300 by 150.
Rect RectOf(const ControlSlot& slot, const ControlPlace& place) {
    const float aspect = Aspect(slot.authored);
    return AroundCentre({place.x, place.y}, place.size * aspect, place.size);
}

// Drops the width, which RectOf takes from the slot again, so the two undo each other only for a
// rectangle of the authored shape.
ControlPlace PlaceOf(const Rect& r) {
    const platform::Vec2 c = r.Center();
    return {c.x, c.y, r.h};
}

// Finds the span of the movement buttons first, then shifts them all by the one amount that puts
// this span where its mirror image lies; the rest are reflected one by one. With bounds from 0 to
// 1000 and a group from 100 to 400, the shift is 500 and the group ends at 600 to 900.
void MirrorControls(const std::vector<ControlSlot>& slots, std::vector<Rect>& rects, const Rect& bounds) {
    const float line = bounds.x * 2.0f + bounds.w;  // x' = line - x - w
    bool anyMovement = false;
    float groupMin = 0.0f, groupMax = 0.0f;
    for (size_t i = 0; i < slots.size() && i < rects.size(); ++i) {
        if (slots[i].horizontal == 0.0f) continue;
        const float lo = rects[i].x, hi = rects[i].x + rects[i].w;
        groupMin = anyMovement ? std::min(groupMin, lo) : lo;
        groupMax = anyMovement ? std::max(groupMax, hi) : hi;
        anyMovement = true;
    }
    const float shift = anyMovement ? (line - groupMax) - groupMin : 0.0f;
    for (size_t i = 0; i < slots.size() && i < rects.size(); ++i) {
        if (slots[i].horizontal != 0.0f)
            rects[i].x += shift;
        else
            rects[i].x = line - rects[i].x - rects[i].w;
    }
}

std::vector<Rect> ArrangeControls(const std::vector<ControlSlot>& slots, const ControlPlaces& places,
                                  const Rect& bounds) {
    std::vector<Rect> rects;
    rects.reserve(slots.size());
    for (const ControlSlot& s : slots) rects.push_back(s.authored);
    // Mirroring comes before the saved places are applied, because those are stored as they were
    // shown and must not be reflected again.
    if (places.leftHanded) MirrorControls(slots, rects, bounds);
    for (size_t i = 0; i < slots.size(); ++i) {
        auto it = places.places.find(slots[i].name);
        if (it != places.places.end()) rects[i] = RectOf(slots[i], it->second);
        rects[i] = FitControl(rects[i], bounds);
    }
    return rects;
}

std::string WriteControlPlaces(const ControlPlaces& places) {
    nlohmann::ordered_json doc;
    doc["format"] = kFormat;
    doc["leftHanded"] = places.leftHanded;
    nlohmann::ordered_json controls = nlohmann::ordered_json::object();
    // Tenths of a canvas unit are far finer than a pixel and keep the file readable.
    auto tenth = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
    // The map gives the names in sorted order and ordered_json keeps the order of insertion, so
    // equal places give equal text.
    for (const auto& [name, p] : places.places)
        controls[name] = {{"x", tenth(p.x)}, {"y", tenth(p.y)}, {"size", tenth(p.size)}};
    doc["controls"] = std::move(controls);
    return doc.dump(2) + "\n";
}

// Goes from coarse to fine: text that is not JSON, not an object or not format 1 ends the reading
// as unusable, while later problems are noted and cost only the part they concern.
ControlPlacesRead ReadControlPlaces(std::string_view text, const std::string& fileName) {
    ControlPlacesRead out;
    auto problem = [&](const std::string& field, const std::string& what, const std::string& instead) {
        out.errors.push_back(fileName + ": " + (field.empty() ? "" : "field \"" + field + "\": ") + what +
                             "; " + instead);
    };
    const std::string allDefault = "the controls keep their default places";
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        const auto [line, column] = LineColumn(text, e.byte);
        problem("", "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column),
                allDefault);
        out.unusable = true;
        return out;
    }
    if (!doc.is_object()) {
        problem("", "expected an object, got " + std::string(doc.type_name()), allDefault);
        out.unusable = true;
        return out;
    }
    const auto format = doc.find("format");
    // The test for a missing field comes first, as the others read through the iterator. The text
    // "1" and the number 1.0 are refused too, since neither is stored as an integer.
    if (format == doc.end() || !format->is_number_integer() || format->get<int64_t>() != kFormat) {
        problem("format", format == doc.end() ? "missing" : "expected 1, got " + format->dump(), allDefault);
        out.unusable = true;
        return out;
    }
    for (const auto& [key, value] : doc.items()) {
        if (key == "format") continue;
        if (key == "leftHanded") {
            if (value.is_boolean())
                out.places.leftHanded = value.get<bool>();
            else
                problem(key, "expected true or false, got " + value.dump(), "the controls are not mirrored");
        } else if (key == "controls") {
            if (!value.is_object()) {
                problem(key, "expected an object, got " + std::string(value.type_name()), allDefault);
                continue;
            }
            for (const auto& [name, entry] : value.items()) {
                const std::string where = "controls." + name;
                const std::string keeps = "\"" + name + "\" keeps its default place";
                if (name.empty() || name.size() > 256 || name.find('/') != std::string::npos) {
                    problem(where, "not a control's name", "the entry is skipped");
                    continue;
                }
                if (!entry.is_object()) {
                    problem(where, "expected an object, got " + std::string(entry.type_name()), keeps);
                    continue;
                }
                ControlPlace place;
                bool ok = true;
                struct Field {
                    const char* name;
                    float* into;
                    float min;
                    float max;
                };
                const Field fields[] = {{"x", &place.x, 0.0f, platform::kCanvasWidth},
                                        {"y", &place.y, 0.0f, platform::kCanvasHeight},
                                        {"size", &place.size, kMinControlSide, kMaxControlSide}};
                for (const Field& f : fields) {
                    const auto it = entry.find(f.name);
                    const std::string field = where + "." + f.name;
                    if (it == entry.end()) {
                        problem(field, "missing", keeps);
                        ok = false;
                        break;
                    }
                    // Anything that is not a number becomes NaN, so the finite check below refuses
                    // it as well.
                    const double v = it->is_number() ? it->get<double>() : std::nan("");
                    // Rounded to the tenths the file is written in, so a size written at the minimum reads
                    // back.
                    const double lo = std::floor(f.min * 10.0) / 10.0, hi = std::ceil(f.max * 10.0) / 10.0;
                    // With a minimum of 57.64, say, the file holds 57.6 and lo is 57.6 too;
                    // FitControl later lifts the value back to the minimum.
                    if (!std::isfinite(v) || v < lo || v > hi) {
                        problem(field,
                                "expected a number from " + platform::FormatFixed(f.min, 1) + " to " +
                                    platform::FormatFixed(f.max, 1) + ", got " + it->dump(),
                                keeps);
                        ok = false;
                        break;
                    }
                    *f.into = static_cast<float>(v);
                }
                // An unknown field is reported but leaves ok alone, so it does not cost the
                // control its place.
                for (const auto& [fieldName, ignored] : entry.items())
                    if (fieldName != "x" && fieldName != "y" && fieldName != "size")
                        problem(where + "." + fieldName, "unknown field", "it is ignored");
                // An entry is taken whole or not at all: values already copied are dropped when a
                // later field fails.
                if (ok) out.places.places[name] = place;
            }
        } else {
            problem(key, "unknown field", "it is ignored");
        }
    }
    return out;
}

}  // namespace es::game
