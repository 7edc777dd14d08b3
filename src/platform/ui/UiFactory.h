#pragma once
// Making screen elements in code (tests, tools, generated screens). Scene files make them from
// data: an object whose component list holds a "RectTransform" gets it as its transform.

#include <string>

namespace rw {

class Engine;
class GameObject;
class RectTransform;

/// A new active object with a RectTransform, under `parent` (or at the root of the active scene).
GameObject* createUiObject(Engine& engine, std::string name, GameObject* parent = nullptr);
/// A new root object with a RectTransform and a Canvas.
GameObject* createCanvas(Engine& engine, std::string name = "Canvas");
/// The object's RectTransform (nullptr for an object with a plain transform).
RectTransform* rectTransformOf(GameObject* object);

}  // namespace rw
