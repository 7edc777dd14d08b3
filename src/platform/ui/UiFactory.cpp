#include "platform/ui/UiFactory.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace rw {

GameObject* createUiObject(Engine& engine, std::string name, GameObject* parent) {
    // Objects are given a plain transform when made in code; the scene builder is the one that
    // can give an object a specialised transform, so build it from data.
    DataValue data = DataValue::object();
    data.set("name", std::move(name));
    DataValue comps = DataValue::array();
    DataValue rt = DataValue::object();
    rt.set("type", "RectTransform");
    comps.push(std::move(rt));
    data.set("components", std::move(comps));
    SceneBuilder builder(engine, "createUiObject");
    std::shared_ptr<GameObject> obj = builder.build(data, parent);
    if (!obj || !builder.resolve()) {
        if (obj) engine.discardBuilt(*obj);
        Log::error("createUiObject: {}", builder.error());
        return nullptr;
    }
    if (!parent) engine.attachRoot(obj, engine.activeScene());
    engine.activateTree(*obj);
    return obj.get();
}

GameObject* createCanvas(Engine& engine, std::string name) {
    GameObject* o = createUiObject(engine, std::move(name));
    if (o) o->addComponent<Canvas>();
    return o;
}

RectTransform* rectTransformOf(GameObject* object) {
    return object ? dynamic_cast<RectTransform*>(&object->transform()) : nullptr;
}

}  // namespace rw
