// Services found by type: made on first use, replaced by Set, one set per engine,
// and hooks heard in the order the services were made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

using namespace es::platform;

namespace {

// Checks how an Engine hands out services by type: Get makes one on first use, Set puts another in
// its place, and RunFrame calls their hooks. Named reports its name from OnFrameStart into the
// list this pointer names, and stays silent while the pointer is null.
std::vector<std::string>* gHeard = nullptr;

struct Counter {
    int value = 0;
};

struct Named : EngineService {
    explicit Named(std::string n = "default") : name(std::move(n)) {}
    std::string name;
    void OnFrameStart(Engine&) override {
        if (gHeard) gHeard->push_back(name);
    }
};

// Has no default constructor, so Get must pass the engine that is asked.
struct NeedsEngine {
    explicit NeedsEngine(Engine& e) : engine(e) {}
    Engine& engine;
};

TEST(EngineServices, FoundByTypeMadeOnFirstUseReplacedBySetAndKeptPerEngine) {
    Engine a(nullptr, nullptr);
    Engine b(nullptr, nullptr);

    Counter& counter = a.Get<Counter>();
    counter.value = 7;
    EXPECT_EQ(&a.Get<Counter>(), &counter);
    EXPECT_EQ(a.Get<Counter>().value, 7);
    EXPECT_EQ(b.Get<Counter>().value, 0) << "each engine has its own";
    EXPECT_NE(&b.Get<Counter>(), &counter);
    EXPECT_EQ(&a.Get<NeedsEngine>().engine, &a);
    EXPECT_EQ(&b.Get<NeedsEngine>().engine, &b);

    Named& first = a.Get<Named>();
    EXPECT_EQ(first.name, "default");
    // The reference taken before is not used past this point, since another object now holds the
    // place.
    Named& replaced = a.Set(std::make_unique<Named>("replaced"));
    EXPECT_EQ(&a.Get<Named>(), &replaced);
    EXPECT_EQ(a.Get<Named>().name, "replaced");
    EXPECT_EQ(a.Get<Counter>().value, 7) << "replacing one service leaves the others";
    EXPECT_EQ(b.Get<Named>().name, "default");
}

TEST(EngineServices, HooksRunInTheOrderTheServicesWereMadeAndAReplacementKeepsItsPlace) {
    // Although derived from Named, it is a service of its own type and does not replace the Named
    // one.
    struct Second : Named {
        Second() : Named("second") {}
    };
    std::vector<std::string> heard;
    gHeard = &heard;
    {
        Engine engine(nullptr, nullptr);
        engine.Set(std::make_unique<Named>("first"));
        engine.Get<Second>();
        engine.Set(std::make_unique<Named>("first again"));
        engine.RunFrame(1.0f / 60.0f);
        // The replacement speaks from the first place, ahead of the service made before it, and
        // the replaced one is not heard.
        EXPECT_EQ(heard, (std::vector<std::string>{"first again", "second"}));
    }
    // The list is a local, so the global must not keep pointing at it.
    gHeard = nullptr;
}

}  // namespace
