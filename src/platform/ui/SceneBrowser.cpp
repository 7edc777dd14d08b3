/*
 * Draws an inspector window over the running engine, using a Dear ImGui context of its own. The
 * constructor creates the context and listens to raw input events, while the SDL and OpenGL
 * backends wait for the first draw() that finds a window and a GL context. Each visible frame
 * rebuilds the whole window from live objects: tree() sets the selection, objectPanel() shows it,
 * and field() writes a value back only when its widget reports an edit. The selection is a weak
 * pointer, so it never keeps an object alive.
 */
#include "platform/ui/SceneBrowser.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"

namespace rw {
namespace {

// Resolves object paths written in the inspector against the running scenes.
class LiveObjects : public FieldContext {
public:
    explicit LiveObjects(Engine& e) : m_engine(e) {}
    void resolveObject(const std::string& path, std::function<std::string(GameObject*)> assign) override {
        // Assigns at once instead of keeping the callback; error holds the text from the latest
        // call only.
        error = assign(m_engine.findIncludingInactive(path));
    }
    std::string error;

private:
    Engine& m_engine;
};

}  // namespace

struct SceneBrowser::Impl {
    Engine& engine;
    ImGuiContext* context = nullptr;
    bool backendsReady = false;
    bool visible = false;
    int listener = 0;
    std::weak_ptr<GameObject> selected;
    double frameMsSmoothed = 0;
    char editBuffer[256] = {};

    explicit Impl(Engine& e) : engine(e) {
        IMGUI_CHECKVERSION();
        ImGuiContext* previous = ImGui::GetCurrentContext();
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        ImGui::StyleColorsDark();
        // Puts back whatever context was current, so creating the inspector does not redirect
        // other ImGui calls.
        ImGui::SetCurrentContext(previous);
        if (InputSystem* in = engine.findSystem<InputSystem>())
            listener = in->addRawEventListener([this](const void* ev) { return onEvent(ev); });
    }

    ~Impl() {
        // The listener captures this, so it is removed before the context it uses is destroyed.
        if (InputSystem* in = engine.findSystem<InputSystem>()) in->removeRawEventListener(listener);
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(context);
        if (backendsReady && SDL_GL_GetCurrentContext()) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        ImGui::DestroyContext(context);
        // Restoring a previous context that was this one would leave ImGui with a dangling
        // pointer, hence the null.
        ImGui::SetCurrentContext(previous == context ? nullptr : previous);
    }

    // Returns true when the inspector claims the event. ImGui receives events even while the
    // window is hidden, so its mouse and key state stays current. Releases are never claimed: only
    // presses, motion, wheel and text input are.
    bool onEvent(const void* ev) {
        if (!backendsReady) return false;
        ImGui::SetCurrentContext(context);
        ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(ev));
        if (!visible) return false;
        const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
        ImGuiIO& io = ImGui::GetIO();
        bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL;
        bool keys = e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT;
        if (keys && e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) return false;  // F1 always toggles
        return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
    }

    void tree(GameObject& o) {
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
        if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
        if (selected.lock().get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
        // The push and the pop test the same condition, so nothing between them may change the
        // active state, or ImGui's colour stack loses its balance.
        if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
        // The object's address is the node's ID, so siblings with equal names open and close
        // separately.
        bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.name().c_str());
        if (!o.activeInHierarchy()) ImGui::PopStyleColor();
        if (ImGui::IsItemClicked()) selected = o.weak_from_this();
        if (open) {
            auto kids = o.children();
            for (auto& c : kids)
                if (!c->isDestroyed()) tree(*c);
            ImGui::TreePop();
        }
    }

    // The directions are named from the data's side: f.write turns the component's value into
    // data, and f.read puts edited data into the component. Enums with names, and kinds without a
    // widget here, fall through to read-only JSON text.
    void field(Component& c, const FieldInfo& f) {
        DataValue v = f.write(&c);
        ImGui::PushID(&f);
        LiveObjects ctx(engine);
        std::string label = f.name;
        if (v.isBool()) {
            bool b = v.asBool();
            if (ImGui::Checkbox(label.c_str(), &b)) f.read(&c, DataValue(b), ctx);
        } else if (v.isInt() && f.enumNames.empty()) {
            int i = static_cast<int>(v.asInt());
            if (ImGui::InputInt(label.c_str(), &i)) f.read(&c, DataValue(i), ctx);
        } else if (v.type() == DataValue::Type::Float) {
            float x = static_cast<float>(v.asFloat());
            if (ImGui::DragFloat(label.c_str(), &x, 0.01f)) f.read(&c, DataValue(x), ctx);
        } else if (v.isString() && f.enumNames.empty()) {
            // The buffer is refilled from the component every frame. Unfinished typing survives
            // because ImGui keeps its own copy while the box is active; Enter commits it.
            std::snprintf(editBuffer, sizeof editBuffer, "%s", v.asString().c_str());
            if (ImGui::InputText(label.c_str(), editBuffer, sizeof editBuffer,
                                 ImGuiInputTextFlags_EnterReturnsTrue))
                f.read(&c, DataValue(std::string(editBuffer)), ctx);
        } else {
            ImGui::Text("%s: %s", label.c_str(), v.toJson().c_str());
        }
        ImGui::PopID();
    }

    void objectPanel(GameObject& o) {
        bool active = o.activeSelf();
        if (ImGui::Checkbox("active", &active)) o.setActive(active);
        ImGui::SameLine();
        ImGui::Text("%s  tag %s  layer %d", o.path().c_str(), o.tag().c_str(), o.layer());
        Transform& t = o.transform();
        Vector3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
        // Passing &p.x as an array of three relies on x, y and z lying next to each other in
        // Vector3.
        if (ImGui::DragFloat3("position", &p.x, 0.05f)) t.setLocalPosition(p);
        if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.setLocalEulerAngles(e);
        if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.setLocalScale(s);
        auto comps = o.components();
        for (auto& c : comps) {
            if (c->isDestroyed()) continue;
            ImGui::PushID(c.get());
            std::string name(c->typeName().empty() ? "(unregistered)" : c->typeName());
            if (ImGui::CollapsingHeader(name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                bool en = c->enabled();
                // The transform is tested first, so no "enabled" box is even drawn for it.
                if (c.get() != &o.transform() && ImGui::Checkbox("enabled", &en)) c->setEnabled(en);
                if (const TypeInfo* info = c->typeInfo())
                    for (const FieldInfo* f : info->allFields()) field(*c, *f);
            }
            ImGui::PopID();
        }
    }

    void build() {
        const GameTime& t = engine.time();
        double ms = t.unscaledDeltaTime() * 1000.0;
        // A running average that gives a new frame 5 % weight; zero means no sample yet. An
        // average of 16 ms followed by a 36 ms frame gives 15.2 + 1.8 = 17 ms.
        frameMsSmoothed = frameMsSmoothed == 0 ? ms : frameMsSmoothed * 0.95 + ms * 0.05;
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(420, 600), ImGuiCond_FirstUseEver);
        if (ImGui::Begin("Inspector (F1)")) {
            ImGui::Text("scene %s", engine.scenes().activeSceneName().c_str());
            ImGui::Text("game time %.2f s   unscaled %.2f s   frame %llu", t.time(), t.unscaledTime(),
                        static_cast<unsigned long long>(t.frameCount()));
            ImGui::Text("frame time %.2f ms (%.0f per second)", frameMsSmoothed,
                        frameMsSmoothed > 0 ? 1000.0 / frameMsSmoothed : 0.0);
            float scale = t.timeScale();
            if (ImGui::SliderFloat("time scale", &scale, 0.0f, 2.0f)) engine.time().setTimeScale(scale);
            ImGui::Separator();
            if (ImGui::BeginChild("tree", ImVec2(0, 220), true)) {
                for (Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
                    auto roots = s->roots();
                    for (auto& r : roots)
                        if (!r->isDestroyed()) tree(*r);
                }
            }
            // ImGui requires EndChild() and End() whatever their Begin calls returned, so both
            // stand outside the ifs.
            ImGui::EndChild();
            if (auto sel = selected.lock(); sel && !sel->isDestroyed()) objectPanel(*sel);
        }
        ImGui::End();
    }

    void draw() {
        ImGui::SetCurrentContext(context);
        // Runs before the visibility test, so events reach ImGui even before the inspector is
        // first shown. Without a window or GL context nothing is marked ready, and the next call
        // tries again.
        if (!backendsReady) {
            SDL_Window* w = SDL_GL_GetCurrentWindow();
            SDL_GLContext gl = SDL_GL_GetCurrentContext();
            if (!w || !gl) return;
            ImGui_ImplSDL2_InitForOpenGL(w, gl);
            ImGui_ImplOpenGL3_Init("#version 330 core");
            backendsReady = true;
        }
        if (!visible) return;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        build();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
};

SceneBrowser::SceneBrowser(Engine& engine) : m_impl(std::make_unique<Impl>(engine)) {}
SceneBrowser::~SceneBrowser() = default;

// The size arguments are ignored because the SDL backend reads the size from its window.
void SceneBrowser::draw(int, int) {
    m_impl->visible = m_visible;
    m_impl->draw();
}

}  // namespace rw
