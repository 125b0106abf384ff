// Sprites, camera and world texts as scene files set them.
#include <gtest/gtest.h>

#include "platform/presentation/Rendering.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

// Checks that rendering components can be authored through their type descriptions and that the
// scene picks its main camera by name and activity. Field tests look a field up by name and call
// its set function, which answers with an empty string on success and an error text on refusal.
// The camera test builds objects in a TestWorld and spawns them before it asks.
TEST(SpriteRenderer, ShapeIsAuthoredByName) {
    SpriteRenderer sprite;
    const FieldInfo* shape = TypeOf<SpriteRenderer>().FindField("shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->set(sprite, FieldValue{std::string("circle")}), "");
    EXPECT_EQ(sprite.shape, SpriteShape::Circle);
    EXPECT_EQ(shape->set(sprite, FieldValue{std::string("hexagon")}),
              "unknown shape \"hexagon\" (expected box or circle)");
    // A refused name leaves the field as it was, so the circle set earlier must survive.
    EXPECT_EQ(sprite.shape, SpriteShape::Circle);
    for (const char* field : {"color", "size", "sortingOrder", "flipX", "flipY", "sprite"})
        EXPECT_NE(TypeOf<SpriteRenderer>().FindField(field), nullptr) << field;
}

TEST(Camera, MainIsTheCameraNamedMainCamera) {
    TestWorld world;
    // Made first, so a choice by creation order alone would give the wrong camera.
    GameObject* other = world.Create("MinimapCamera");
    other->AddComponent<Camera>();
    GameObject* main = world.Create("Main Camera");
    auto* camera = main->AddComponent<Camera>();
    world.scene().SpawnAll();
    EXPECT_EQ(Camera::Main(world.scene()), camera);
    // With the named one inactive, the other active camera stands in; with neither active the
    // answer is null.
    main->SetActive(false);
    EXPECT_EQ(Camera::Main(world.scene()), other->GetComponent<Camera>());
    other->SetActive(false);
    EXPECT_EQ(Camera::Main(world.scene()), nullptr);
}

TEST(WorldText, AlignmentIsAuthoredByName) {
    WorldText text;
    const FieldInfo* alignment = TypeOf<WorldText>().FindField("alignment");
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(alignment->set(text, FieldValue{std::string("left")}), "");
    EXPECT_EQ(text.alignment, TextAlignment::Left);
    EXPECT_NE(alignment->set(text, FieldValue{std::string("justify")}), "");
    for (const char* name : {"SpriteRenderer", "Camera", "WorldText"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
}

}  // namespace
