/*
 * Collects sound recipes at start-up and turns them into float samples or shared clips on request.
 * Registrars fill the registry; the first lookup sorts the recipes into a list that stays fixed,
 * and the catalogue, the lookups and the bulk functions all read that list. clip() hands out one
 * shared clip per name for the whole process, while render() and renderAll() compute fresh samples
 * at each call.
 */
#include "platform/audio/SoundSet.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace rw {

namespace {

using Buffer = std::vector<float>;

// The recipes as registered, and whether the catalogue has been read (after which the set is
// fixed: the sorted list below is made once).
struct Registry {
    std::vector<SoundRecipe> recipes;
    std::atomic<bool> frozen{false};
};
// A local static is built on first use, so a global Registrar in another source file can register
// whichever file is initialised first.
Registry& registry() {
    static Registry r;
    return r;
}

// The recipes longest first (samples, then name): a fixed order whatever order the registering
// files were linked in.
const std::vector<SoundRecipe>& recipes() {
    // Built once, even if several threads ask together. The vector does not change afterwards, so
    // pointers into it, such as those findRecipe returns and the clips capture, stay valid while
    // the program runs.
    static const std::vector<SoundRecipe> sorted = [] {
        Registry& r = registry();
        r.frozen = true;
        std::vector<SoundRecipe> s = r.recipes;
        auto samples = [](const SoundRecipe& x) { return x.frames() * static_cast<size_t>(x.info.channels); };
        std::sort(s.begin(), s.end(), [&](const SoundRecipe& a, const SoundRecipe& b) {
            // Compares samples, not frames: 100 stereo frames count 200 and come before 150 mono
            // frames.
            size_t sa = samples(a), sb = samples(b);
            return sa != sb ? sa > sb : a.info.name < b.info.name;
        });
        return s;
    }();
    return sorted;
}

const SoundRecipe* findRecipe(std::string_view name) {
    for (const SoundRecipe& r : recipes())
        if (r.info.name == name) return &r;
    return nullptr;
}

std::vector<SoundInfo> makeCatalogue() {
    std::vector<SoundInfo> c;
    for (const SoundRecipe& r : recipes()) c.push_back(r.info);
    return c;
}

Buffer renderRecipe(const SoundRecipe& r) {
    size_t frames = r.frames();
    Buffer out(frames * static_cast<size_t>(r.info.channels), 0.0f);
    r.render(out);
    // Restores the exact length if the renderer changed it, cutting the excess or padding with
    // silence, so the size matches what frames() announces.
    out.resize(frames * static_cast<size_t>(r.info.channels), 0.0f);
    return out;
}

// The shared clips. Immutable once made; the lock only guards the table while a clip is added.
std::mutex g_clipsMutex;
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& clips() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> table;
    return table;
}

}  // namespace

// Throws on an incomplete, duplicate or late recipe. In a global Registrar nothing can catch that,
// so the program ends at start-up. Recipes earlier in the same list stay registered.
SoundSet::Registrar::Registrar(std::initializer_list<SoundRecipe> added) {
    Registry& r = registry();
    for (const SoundRecipe& recipe : added) {
        std::string name(recipe.info.name);
        if (name.empty() || !recipe.frames || !recipe.render ||
            (recipe.info.channels != 1 && recipe.info.channels != 2))
            throw std::logic_error("sound '" + name +
                                   "': a recipe needs a name, a length, a renderer and 1 or 2 channels");
        for (const SoundRecipe& known : r.recipes)
            if (known.info.name == recipe.info.name)
                throw std::logic_error("sound '" + name + "' registered twice");
        if (r.frozen) throw std::logic_error("sound '" + name + "' registered after the catalogue was read");
        r.recipes.push_back(recipe);
    }
}

std::span<const SoundInfo> SoundSet::catalogue() {
    static const std::vector<SoundInfo> c = makeCatalogue();
    return c;
}

const SoundInfo* SoundSet::find(std::string_view name) {
    for (const SoundInfo& i : catalogue())
        if (i.name == name) return &i;
    return nullptr;
}

size_t SoundSet::frames(std::string_view name) {
    const SoundRecipe* r = findRecipe(name);
    return r ? r->frames() : 0;
}

std::vector<float> SoundSet::render(std::string_view name) {
    const SoundRecipe* r = findRecipe(name);
    return r ? renderRecipe(*r) : std::vector<float>{};
}

// The lock covers lookup and insertion together, so two threads asking for one name get the same
// clip. The clip receives callbacks that render or stream its recipe; without a stream the opener
// is empty.
std::shared_ptr<const AudioClip> SoundSet::clip(std::string_view name) {
    const SoundRecipe* r = findRecipe(name);
    if (!r) return nullptr;
    std::lock_guard lock(g_clipsMutex);
    auto& table = clips();
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    auto clip = std::make_shared<AudioClip>(
        std::string(name), kSampleRate, r->info.channels, r->frames(),
        [r] {
            Buffer f = renderRecipe(*r);
            std::vector<int16_t> pcm(f.size());
            for (size_t i = 0; i < f.size(); ++i) pcm[i] = toPcm16(f[i]);
            return pcm;
        },
        r->stream ? AudioClip::StreamOpener([r] { return r->stream(); }) : AudioClip::StreamOpener());
    table.emplace(std::string(name), clip);
    return clip;
}

namespace {
// Runs job(i) for i in 0 … count − 1 on worker threads; the calling thread works too.
template <class Job>
void parallelFor(size_t count, unsigned threads, Job job) {
    // hardware_concurrency may return 0, hence the minimum of 1. The caller counts as one worker:
    // 4 threads and 10 jobs start 3 more.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, count));
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter gives each index to one thread. Jobs must not throw, as an exception
        // leaving a pool thread ends the program.
        for (size_t i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}
}  // namespace

std::vector<std::vector<float>> SoundSet::renderAll(unsigned threads) {
    // The catalogue lists the longest sounds first, so the workers start on the biggest jobs.
    const std::vector<SoundRecipe>& all = recipes();
    // Sized beforehand so each job writes its own element and no lock is needed. Results follow
    // the order of the catalogue.
    std::vector<std::vector<float>> out(all.size());
    parallelFor(all.size(), threads, [&](size_t i) { out[i] = renderRecipe(all[i]); });
    return out;
}

// Creates the clips one after another, then prepares them in parallel. The shared table keeps them
// once the local list is gone.
void SoundSet::generateAll(unsigned threads) {
    std::vector<std::shared_ptr<const AudioClip>> all;
    for (const SoundInfo& i : catalogue()) all.push_back(clip(i.name));
    parallelFor(all.size(), threads, [&](size_t i) { all[i]->prepare(); });
}

}  // namespace rw
