// Templates: object trees that are created at run time (enemies, effects,
// floating texts, pickups). A template knows how to build a dormant copy of its
// tree in a scene; Scene::Instantiate places the copy and brings it to life.
// Templates come from JSON files (the loader) or from code (tests).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace es::platform {

class GameObject;
class Scene;

class Template {
  public:
    /// Builds the tree in `scene` without spawning it and returns its root.
    using Builder = std::function<GameObject*(Scene& scene)>;

    Template(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& name() const { return name_; }
    GameObject* Build(Scene& scene) const { return builder_(scene); }

  private:
    std::string name_;
    Builder builder_;
};

using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, Template::Builder builder) {
    return std::make_shared<const Template>(std::move(name), std::move(builder));
}

}  // namespace es::platform
