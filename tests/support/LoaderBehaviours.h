// The two behaviours the loader fixtures name (tests/fixtures/loader), shared by
// the loader tests and the loader fuzz target so that the seed files load the
// same way in both: LoaderProbe has one field of every kind (every value check
// is reachable), LoaderTarget is something for it to point at and call.
// Each program that uses them registers them once: ES_REGISTER(LoaderTarget),
// ES_REGISTER(LoaderProbe) in one of its source files.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace es::test {

class LoaderTarget : public platform::Behaviour {
    ES_COMPONENT(LoaderTarget)
    std::string label;
    int pokes = 0;
    void Poke() { ++pokes; }

    static void Describe(platform::TypeBuilder& t) {
        t.Field("label", &LoaderTarget::label);
        t.Op("Poke", &LoaderTarget::Poke);
    }
};

class LoaderProbe : public platform::Behaviour {
    ES_COMPONENT(LoaderProbe)
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    platform::Vec3 offset;
    platform::Color tint;
    platform::Ref<platform::GameObject> target;
    platform::Ref<LoaderTarget> peer;
    platform::TemplateRef spawn;
    std::vector<float> speeds;
    std::vector<int> counts;
    std::vector<std::string> labels;
    std::vector<platform::Ref<platform::GameObject>> points;
    std::vector<platform::TemplateRef> spawns;
    std::vector<platform::EventCall> onClick;
    platform::Ref<LoaderProbe> twin;  // a reference to its own kind, as twinned enemies hold
    int total = 0;
    int awakes = 0;
    void Add(int n) { total += n; }
    void Awake() override { ++awakes; }

    static void Describe(platform::TypeBuilder& t) {
        t.Field("flag", &LoaderProbe::flag);
        t.Field("count", &LoaderProbe::count);
        t.Field("speed", &LoaderProbe::speed);
        t.Field("label", &LoaderProbe::label);
        t.Field("offset", &LoaderProbe::offset);
        t.Field("tint", &LoaderProbe::tint);
        t.Field("target", &LoaderProbe::target);
        t.Field("peer", &LoaderProbe::peer);
        t.Field("spawn", &LoaderProbe::spawn);
        t.Field("speeds", &LoaderProbe::speeds);
        t.Field("counts", &LoaderProbe::counts);
        t.Field("labels", &LoaderProbe::labels);
        t.Field("points", &LoaderProbe::points);
        t.Field("spawns", &LoaderProbe::spawns);
        t.Field("onClick", &LoaderProbe::onClick);
        t.Field("twin", &LoaderProbe::twin);
        t.Op("Add", &LoaderProbe::Add);
    }
};

}  // namespace es::test
