// The gold mine: a scene object that never breaks and throws out loot each
// time the heroine strikes it. A strike may schedule up to five throws over
// the next four seconds; each throw rolls the mine's four loot templates.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

namespace es::game {

class GoldSpawnerHealth : public platform::Behaviour {
    ES_COMPONENT(GoldSpawnerHealth)

    platform::TemplateRef spawn1;
    platform::TemplateRef spawn2;
    platform::TemplateRef spawn3;
    platform::TemplateRef spawn4;
    /// Percent chance of each template at a throw.
    float chance1 = 0.0f;
    float chance2 = 0.0f;
    float chance3 = 0.0f;
    float chance4 = 0.0f;

    /// A strike on the mine. The amount is ignored: the mine has no health to lose.
    void ChangeHealth(float amount);
    /// One throw of loot (the delayed call "Drop").
    void Drop();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
