/*
 * Answers the first Player entry with a push on the car, an effect, a camera shake and the removal
 * of the barrel. onStart caches the car and onTriggerEnter tries again if that gave null. The
 * object outlives the blast by two seconds, so basted keeps a new entry in that time from
 * repeating it.
 */
#include "game/props/Explosive.h"

#include "game/levelplay/GameManager.h"
#include "game/settings/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"

void Explosive::onStart() {
    rb = GameManager::staticscript ? GameManager::staticscript->myPlayer : nullptr;
}

void Explosive::onTriggerEnter(rw::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    logInfo("Exp:" + other.gameObject().name());
    if (basted) return;
    // The car is the level controller's; a car spawned after this barrel started is looked up now,
    // and a scene without a level controller throws the body that touched the volume.
    if (!rb && GameManager::staticscript) rb = GameManager::staticscript->myPlayer;
    // The level controller's car takes precedence over the collider that entered. The fallback
    // searches upwards because the collider may sit on a child of the object that holds the body.
    rw::Rigidbody* body =
        rb ? rb->getComponent<rw::Rigidbody>() : other.gameObject().getComponentInParent<rw::Rigidbody>();
    rw::Vector3 at = transform().position();
    if (body) body->AddExplosionForce(kForce, at, kRadius);
    // Set even when no body was found, so the blast is used up either way.
    basted = true;

    if (!ExpEff.empty())
        if (rw::GameObject* effect = engine().resources().instantiate(ExpEff, at, rw::Quaternion::identity()))
            engine().destroy(effect, 2.0f);
    // The camera's parent is moved, not the camera, and a camera without a parent stays still.
    // With shake 0.6 the punch is 0.3 along x and 0.6 along y.
    if (shake > 0 && !PlayerSettings::of(engine()).reducedMotion())  // reduced motion: no camera shake
        if (rw::GameObject* camera = engine().find("Main Camera"); camera && camera->parent())
            rw::Tween::punchPosition(camera->parent(), rw::AxisValues{.x = shake * 0.5f, .y = shake},
                                     {.time = 0.7f, .space = rw::Space::Self});
    std::vector<rw::MeshRenderer*> renderers;
    gameObject().getComponentsInChildren(renderers);
    for (rw::MeshRenderer* r : renderers) r->setEnabled(false);
    engine().destroy(&gameObject(), 2.0f);
}

RW_COMPONENT(Explosive) {
    r.field("basted", &Explosive::basted)
        .field("rb", &Explosive::rb)
        .field("ExpEff", &Explosive::ExpEff)
        .field("shake", &Explosive::shake);
}
