/*
 * Works out a texture offset from the game clock each frame and writes it to the first material of
 * the renderer found in onStart.
 */
#include "game/props/MaterialOffsetChange.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

void MaterialOffsetChange::onStart() {
    rend = getComponent<rw::MeshRenderer>();
}

void MaterialOffsetChange::onFrame() {
    if (!rend) return;
    // Taken from total time, not added up per frame, so no error builds up: scrollSpeed 0.5 at 3 s
    // gives 1.5.
    float value = engine().time().time() * scrollSpeed;
    if (Xaxis)
        Xoffset = value;
    else if (Yaxis)
        Yoffset = DownToTop ? -value : value;
    // An axis that is not scrolling keeps its field's value.
    rend->material(0).setTextureOffset("_MainTex", {Xoffset, Yoffset});
}

RW_COMPONENT(MaterialOffsetChange) {
    r.field("scrollSpeed", &MaterialOffsetChange::scrollSpeed)
        .field("Xaxis", &MaterialOffsetChange::Xaxis)
        .field("Yaxis", &MaterialOffsetChange::Yaxis)
        .field("DownToTop", &MaterialOffsetChange::DownToTop)
        .field("rend", &MaterialOffsetChange::rend)
        .field("Xoffset", &MaterialOffsetChange::Xoffset)
        .field("Yoffset", &MaterialOffsetChange::Yoffset);
}
