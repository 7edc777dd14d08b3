// The procedural meshes: closed shapes are watertight with consistent winding, faces point the
// way their normals say, sizes follow the parameters, and bad data is reported by name.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/render/CarBodyGenerator.h"
#include "platform/render/MeshGenerators.h"
#include "platform/render/RenderResources.h"

using namespace rw;

namespace {

// A parse failure is recorded without stopping the test, so the caller still gets a value back and
// the run goes on; the parser's message is printed with the failure.
DataValue params(const std::string& json) {
    DataValue v;
    std::string error;
    EXPECT_TRUE(DataValue::parseJson(json, v, error)) << error;
    return v;
}

// Returns null after recording the failure when generation is refused. The check here does not end
// the calling test, so callers that dereference the result in a loop assert on it first.
std::shared_ptr<Mesh> make(const std::string& generator, const std::string& json = "{}") {
    std::string error;
    auto m = generateMesh(generator, params(json), error);
    EXPECT_TRUE(m) << generator << " " << json << ": " << error;
    return m;
}

using Key = std::tuple<long, long, long>;
// Rounds a position to thousandths, so that vertices which share a place but differ in normal or
// texture coordinate get the same key. For example, x = 0.7 becomes 700 even when one copy is
// stored as 0.70001.
Key key(const Vector3& p) {
    return {std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)};
}

// Every edge a→b of a closed surface with consistent winding is matched by exactly one b→a.
std::string watertightProblem(const Mesh& m) {
    // Counts directed edges by position and not by vertex index. A box corner with one vertex per
    // face would otherwise look like a gap between the faces.
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vector3 p[3] = {m.vertices[m.indices[t]].position, m.vertices[m.indices[t + 1]].position,
                        m.vertices[m.indices[t + 2]].position};
        // The cross product is twice the triangle's area, so triangles with practically no area
        // are left out of the edge count.
        if (Vector3::cross(p[1] - p[0], p[2] - p[0]).magnitude() < 1e-7f) continue;  // degenerate
        // The modulo closes the triangle: the edges are 0→1, 1→2 and 2→0. Their direction follows
        // the winding, which is how a flipped neighbour is noticed.
        for (int e = 0; e < 3; ++e) ++edges[{key(p[e]), key(p[(e + 1) % 3])}];
    }
    // Equal counts are what is asked for, so an edge where two closed parts touch passes when it
    // is used twice each way. An edge with no partner is compared with 0.
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        int m2 = back == edges.end() ? 0 : back->second;
        if (n != m2) {
            // The coordinates in the message are the rounded keys, in thousandths of a unit: a
            // corner at (1, 2.5, 0) prints as (1000,2500,0).
            auto [x, y, z] = e.first;
            return "edge from (" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) +
                   ") used " + std::to_string(n) + " times one way and " + std::to_string(m2) + " the other";
        }
    }
    // An empty string means that no edge was left unmatched, and the tests compare against it so
    // that a failure prints the offending edge.
    return {};
}

// Triangles wind so that their geometric normal agrees with the vertex normals.
int wronglyWoundTriangles(const Mesh& m) {
    // Works triangle by triangle and does not need a closed surface, so it serves the open shapes
    // as well.
    int bad = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        Vector3 n = Vector3::cross(b.position - a.position, c.position - a.position);
        // A triangle with almost no area has no dependable direction, so it is not judged.
        if (n.magnitude() < 1e-6f) continue;
        // The sum needs no normalising because only the sign of the dot product is used. On a
        // curved surface it stands for the average of the three corner normals.
        Vector3 vn = a.normal + b.normal + c.normal;
        // Zero counts as bad too: a face at right angles to its own normals, or normals that
        // cancel out, must not pass.
        if (Vector3::dot(n, vn) <= 0) ++bad;
    }
    return bad;
}

}  // namespace

TEST(MeshGeneratorTest, ClosedShapesAreWatertightAndWoundOutwards) {
    struct Case {
        const char* generator;
        const char* params;
    };
    // The list mixes defaults with off-centre, tapered, banked and unsmoothed variants. A
    // topRadius of 0 closes the cylinder to a point, where triangles can shrink to nothing.
    const Case cases[] = {
        {"box", "{}"},
        {"box", R"({"size": [3, 0.5, 7], "center": [1, 2, 3], "tile": 2})"},
        {"wedge", R"({"size": [4, 2, 6]})"},
        {"cylinder", R"({"radius": 0.7, "height": 3, "segments": 9})"},
        {"cylinder", R"({"radius": 0.5, "topRadius": 0, "height": 1})"},
        {"road", R"({"points": [[0,0,0],[0,0,40]], "width": 8})"},
        {"road",
         R"({"points": [[0,0,0],[0,2,30],[20,4,60],[40,4,70]], "width": 10, "banking": [0, 8, -6, 0]})"},
        {"road", R"({"points": [[0,0,0],[10,0,10],[10,0,30]], "smooth": false, "thickness": 1})"},
        {"loop", R"({"radius": 6, "width": 5, "segments": 32})"},
    };
    for (const Case& c : cases) {
        auto m = make(c.generator, c.params);
        // Stops the test before the null pointer would be dereferenced below.
        ASSERT_TRUE(m);
        EXPECT_EQ(watertightProblem(*m), "") << c.generator << " " << c.params;
        EXPECT_EQ(wronglyWoundTriangles(*m), 0) << c.generator << " " << c.params;
    }
}

TEST(MeshGeneratorTest, EveryGeneratorMakesConsistentData) {
    // These shapes are checked for winding and for sound data only; nothing here asks them to be
    // watertight.
    const char* open[][2] = {{"plane", R"({"size": [4, 9], "subdivisions": 3})"},
                             {"sphere", "{}"},
                             {"wedge", R"({"curve": 0.6, "segments": 6})"},
                             {"halfpipe", "{}"},
                             {"road", R"({"points": [[0,0,0],[0,0,30]], "barrier": 1})"},
                             {"wheel", "{}"},
                             {"car", R"({"style": "pickup"})"}};
    for (auto& c : open) {
        auto m = make(c[0], c[1]);
        ASSERT_TRUE(m);
        EXPECT_GT(m->triangleCount(), 0u) << c[0];
        EXPECT_EQ(wronglyWoundTriangles(*m), 0) << c[0] << " " << c[1];
        // Running total of the indices claimed so far. Each sub-mesh must begin where the one
        // before ended: if the first holds 36 indices, the second has to start at 36.
        uint32_t covered = 0;
        for (const SubMesh& s : m->subMeshes) {
            EXPECT_EQ(s.firstIndex, covered) << c[0] << ": sub-meshes are contiguous";
            covered += s.indexCount;
        }
        // Together with the check in the loop this proves that the sub-meshes cover the whole
        // index list, with no gap, overlap or leftover.
        EXPECT_EQ(covered, m->indices.size()) << c[0];
        for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size()) << c[0];
        for (const MeshVertex& v : m->vertices) {
            // Normals must have unit length, within a thousandth, and the reported bounds must
            // take in each vertex.
            EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f) << c[0];
            EXPECT_TRUE(m->bounds().contains(v.position)) << c[0];
        }
    }
}

TEST(MeshGeneratorTest, SizesFollowTheParameters) {
    auto box = make("box", R"({"size": [2, 4, 6], "center": [0, 2, 0]})");
    // Extents are half sizes, so a box of 2 × 4 × 6 gives (1, 2, 3), and the center parameter
    // moves the bounds without changing them.
    EXPECT_EQ(box->bounds().extents, Vector3(1, 2, 3));
    EXPECT_EQ(box->bounds().center, Vector3(0, 2, 0));

    // The wedge rests on the ground and rises towards +Z.
    auto wedge = make("wedge", R"({"size": [4, 2, 6]})");
    EXPECT_NEAR(wedge->bounds().min().y, 0, 1e-5f);
    EXPECT_NEAR(wedge->bounds().max().y, 2, 1e-5f);
    // Starting at -1 makes the checks below fail if no vertex is found at an end, since the
    // expected heights are 0 and 2.
    float highestFront = -1, highestBack = -1;
    for (const MeshVertex& v : wedge->vertices) {
        // A length of 6 puts the ends at z = -3 and z = 3, so the 2.9 limits pick out the vertices
        // at the ends and skip those in between.
        if (v.position.z < -2.9f) highestFront = std::max(highestFront, v.position.y);
        if (v.position.z > 2.9f) highestBack = std::max(highestBack, v.position.y);
    }
    EXPECT_NEAR(highestFront, 0, 1e-5f) << "the lip is flush with the ground";
    EXPECT_NEAR(highestBack, 2, 1e-5f);

    // A straight road is as wide as asked; banking lowers its right edge.
    auto flat = make("road", R"({"points": [[0,0,0],[0,0,20]], "width": 8, "thickness": 0})");
    // The extent is half of the width of 8. With a thickness of 0 the road is a flat sheet, so its
    // height extent must vanish.
    EXPECT_NEAR(flat->bounds().extents.x, 4, 1e-4f);
    EXPECT_NEAR(flat->bounds().extents.y, 0, 1e-4f);
    auto banked =
        make("road", R"({"points": [[0,0,0],[0,0,20]], "width": 8, "thickness": 0, "banking": 10})");
    // The last vertex seen on each side of the centre line supplies the height. This relies on the
    // road being straight, running along Z and having the same banking all along.
    float leftY = 0, rightY = 0;
    for (const MeshVertex& v : banked->vertices) {
        if (v.position.x < 0) leftY = v.position.y;
        if (v.position.x > 0) rightY = v.position.y;
    }
    // The full width is the slope's long side, so the drop from left to right is 8 × sin 10° ≈
    // 1.39.
    EXPECT_NEAR(leftY - rightY, 8 * std::sin(10 * kDeg2Rad), 1e-3f);

    // The loop comes back to the ground, shifted sideways, as high as its diameter.
    auto loop = make("loop", R"({"radius": 5, "width": 4, "shift": 6, "thickness": 0})");
    // A radius of 5 puts the top at 10. The tolerance is wider than for the flat shapes because a
    // ring of straight segments only approximates the circle.
    EXPECT_NEAR(loop->bounds().max().y, 10, 0.05f);
    EXPECT_NEAR(loop->bounds().min().y, 0, 0.05f);
}

TEST(MeshGeneratorTest, BadDataNamesTheProblem) {
    struct Case {
        const char* generator;
        const char* params;
        // A piece of text that the error has to contain; the rest of the message is free to
        // change.
        const char* mentions;
    };
    // Each JSON text is well formed, so parsing succeeds and the refusal has to come from the
    // generator. A misspelt key is an error and is not ignored, and two equal road points count as
    // one.
    const Case cases[] = {
        {"blob", "{}", "unknown mesh generator 'blob'"},
        {"box", R"({"sise": [1, 1, 1]})", "unknown parameter 'sise'"},
        {"box", R"({"size": [1, 1]})", "'size' must be an array of 3 numbers"},
        {"cylinder", R"({"radius": "wide"})", "'radius' must be a number"},
        {"road", R"({"points": [[0,0,0]]})", "at least two different points"},
        {"road", R"({"points": [[0,0,0],[0,0,0]]})", "at least two different points"},
        {"car", R"({"style": "tank"})", "unknown style 'tank'"},
        {"plane", R"({"size": [1, 1], "subdivisions": true})", "'subdivisions' must be a whole number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(generateMesh(c.generator, params(c.params), error)) << c.generator << " " << c.params;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(MeshGeneratorTest, CarStylesDifferAndKeepTheirMaterialSlots) {
    // Filled in the loop and compared afterwards, when the bounds of the styles are all known.
    std::map<std::string, Bounds> sizes;
    for (std::string_view style : carBodyStyleNames()) {
        // A fresh set of parameters for each style, because the end of the loop body switches the
        // wheels off.
        CarBodyParams p;
        ASSERT_TRUE(parseCarBodyStyle(style, p.style));
        auto m = makeCarBody(p);
        // Has to be fatal, as the checks below index the slots up to 7.
        ASSERT_EQ(m->subMeshes.size(), 8u) << style;
        const char* slots[] = {"CarPaint",  "Glass",     "Trim", "Chrome",
                               "Headlight", "Taillight", "Tyre", "Rim"};
        // The position of a slot is part of the contract: materials are matched by index, so
        // inserting or reordering slots would put paint on the wrong parts.
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m->subMeshes[i].defaultMaterial, slots[i]) << style;
        EXPECT_GT(m->subMeshes[0].indexCount, 0u) << style << " has paint";
        EXPECT_GT(m->subMeshes[4].indexCount, 0u) << style << " has headlights";
        EXPECT_NEAR(m->bounds().min().y, 0, 0.02f) << style << " stands on its wheels";
        CarLayout lay = carBodyLayout(p);
        // The layout is worked out from the same parameters as the mesh, so the wheel centres must
        // lie inside the mesh's bounds. A truck has six wheels and the other styles four.
        EXPECT_EQ(lay.wheelCenters.size(), p.style == CarBodyStyle::Truck ? 6u : 4u) << style;
        for (const Vector3& w : lay.wheelCenters) EXPECT_TRUE(m->bounds().contains(w)) << style;
        sizes[std::string(style)] = m->bounds();
        // Without wheels the tyre and rim slots stay, empty.
        p.wheels = false;
        // Keeping the empty slots means that the index of a material does not depend on whether
        // the wheels are part of the mesh.
        auto bare = makeCarBody(p);
        ASSERT_EQ(bare->subMeshes.size(), 8u);
        EXPECT_EQ(bare->subMeshes[6].indexCount, 0u);
    }
    // Looking up a missing name in the map would insert default bounds, so the names used here
    // must match the style names exactly. Along z the extents are half lengths, which is enough
    // for comparing.
    EXPECT_GT(sizes["bus"].extents.z, sizes["truck"].extents.z);
    EXPECT_GT(sizes["truck"].extents.z, sizes["muscle"].extents.z);
    EXPECT_GT(sizes["muscle"].extents.z, sizes["hatchback"].extents.z);
    // The bodies stand at about y = 0, so the top of the bounds is the height of the vehicle.
    EXPECT_GT(sizes["bus"].max().y, 2 * sizes["coupe"].max().y);
    EXPECT_LT(sizes["coupe"].max().y, sizes["hatchback"].max().y);
    CarBodyParams buggy;
    buggy.style = CarBodyStyle::Buggy;
    // Slot 1 is the glass; it stays in the list with no indices, as the wheel slots do on a bare
    // body.
    EXPECT_EQ(makeCarBody(buggy)->subMeshes[1].indexCount, 0u) << "an open buggy has no windows";
}

TEST(MeshGeneratorTest, ResourcesShareMeshesWithEqualParameters) {
    Engine engine;
    RenderResources& res = engine.system<RenderResources>();
    // The first two requests hold the same values in a different key order, and the third changes
    // one number, so only the third may lead to another mesh.
    MeshPtr a = res.mesh("box", params(R"({"size": [1, 2, 3], "tile": 1})"));
    MeshPtr b = res.mesh("box", params(R"({"tile": 1, "size": [1, 2, 3]})"));
    MeshPtr c = res.mesh("box", params(R"({"size": [1, 2, 4], "tile": 1})"));
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a, b) << "the order of the keys does not matter";
    EXPECT_NE(a, c);
    // Three requests have left two meshes behind.
    EXPECT_EQ(res.meshCount(), 2u);
    std::string error;
    // A refused request gives null and fills in the error when a place for it is passed.
    EXPECT_FALSE(res.mesh("box", params(R"({"size": 3})"), &error));
    EXPECT_NE(error.find("size"), std::string::npos);
    auto t1 = res.texture("checker");
    EXPECT_EQ(t1, res.texture("checker"));
    // The comparison above would also hold for two nulls, so this confirms that there is a texture
    // at all.
    ASSERT_TRUE(t1);
    // Four bytes a pixel: red, green, blue and alpha.
    EXPECT_EQ(t1->rgba.size(), static_cast<size_t>(t1->width * t1->height * 4));
    EXPECT_FALSE(res.texture("plaid", &error));
    // The error string still holds the text from the mesh request unless it is overwritten, so the
    // check looks for wording that only the texture can cause.
    EXPECT_NE(error.find("unknown texture 'plaid'"), std::string::npos);
}

TEST(MeshGeneratorTest, ResourcesForgetOnlyTheMeshesNothingElseHolds) {
    Engine engine;
    RenderResources& res = engine.system<RenderResources>();
    MeshPtr held = res.mesh("box", params(R"({"size": [1, 1, 1]})"));
    // Only the id is kept. The returned pointer is a temporary that ends with this statement, so
    // nothing in the test holds the second mesh. An id is compared later because a new mesh could
    // reuse the old one's address.
    const uint64_t goneId = res.mesh("box", params(R"({"size": [2, 2, 2]})"))->id();
    ASSERT_TRUE(held);
    // One mesh goes, the one without an outside holder; the count below shows that the held one
    // stays.
    EXPECT_EQ(res.forgetUnusedMeshes(), 1u);
    EXPECT_EQ(res.meshCount(), 1u);
    EXPECT_EQ(res.mesh("box", params(R"({"size": [1, 1, 1]})")), held) << "a mesh in use is kept and shared";
    MeshPtr again = res.mesh("box", params(R"({"size": [2, 2, 2]})"));
    ASSERT_TRUE(again);
    EXPECT_NE(again->id(), goneId) << "a forgotten mesh is made again";
    // The two boxes differ in size only, so the remade one has as many vertices as the one held.
    EXPECT_EQ(again->vertices.size(), held->vertices.size());
    EXPECT_EQ(res.forgetUnusedMeshes(), 0u) << "both are held now";
}

TEST(MeshGeneratorTest, TexturesTileSeamlessly) {
    // The first and last columns (and rows) of a tiling texture are close to each other.
    for (std::string_view name : textureNames()) {
        // These two are left out of the seam check.
        if (name == "glow" || name == "white") continue;
        std::string error;
        auto img = generateTexture(name, error);
        ASSERT_TRUE(img) << error;
        // Reads one channel of a pixel from rows stored one after another, four values a pixel. In
        // an image 64 wide, channel 1 of (2, 1) is at (1 × 64 + 2) × 4 + 1 = 265.
        auto px = [&](int x, int y, int ch) {
            return img->rgba[(static_cast<size_t>(y) * img->width + x) * 4 + ch];
        };
        // Both sums run over the same rows and the three colour channels, so they can be compared
        // directly: one across the wrap from last column to first, the other between two
        // neighbours in the middle.
        double edgeDiff = 0, innerDiff = 0;
        for (int y = 0; y < img->height; ++y)
            for (int ch = 0; ch < 3; ++ch) {
                edgeDiff += std::abs(px(0, y, ch) - px(img->width - 1, y, ch));
                innerDiff += std::abs(px(img->width / 2, y, ch) - px(img->width / 2 - 1, y, ch));
            }
        // A seam would be far stronger than the change between two neighbouring inner columns.
        EXPECT_LT(edgeDiff, innerDiff * 3 + img->height * 3 * 12.0) << name;
    }
}

// The shadow pass culls the back faces of a mesh that encloses its volume; anything open or turned
// inside out must keep both sides.
TEST(MeshGeneratorTest, OnlyClosedOutwardShapesEncloseAVolume) {
    struct Case {
        const char* generator;
        const char* params;
        bool encloses;
    };
    // The open sheet and the half-pipe are the negative cases; the closed shapes repeat parameters
    // from the watertightness test.
    const Case cases[] = {
        {"box", R"({"size": [3, 0.5, 7], "center": [1, 2, 3], "tile": 2})", true},
        {"wedge", R"({"size": [4, 2, 6]})", true},
        {"cylinder", R"({"radius": 0.7, "height": 3, "segments": 9})", true},
        {"cylinder", R"({"radius": 0.5, "topRadius": 0, "height": 1})", true},
        {"road",
         R"({"points": [[0,0,0],[0,2,30],[20,4,60],[40,4,70]], "width": 10, "banking": [0, 8, -6, 0]})",
         true},
        {"loop", R"({"radius": 6, "width": 5, "segments": 32})", true},
        {"plane", R"({"size": [4, 9], "subdivisions": 3})", false},
        {"halfpipe", "{}", false},
    };
    for (const Case& c : cases) {
        auto m = make(c.generator, c.params);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->enclosesVolume(), c.encloses) << c.generator << " " << c.params;
    }

    auto box = make("box");
    ASSERT_TRUE(box);
    Mesh inverted = *box;  // the same box seen from inside
    // Swapping two corners reverses each triangle. The surface stays closed and consistently
    // wound, so only the direction it faces can tell it from the original.
    for (size_t t = 0; t < inverted.indices.size(); t += 3)
        std::swap(inverted.indices[t + 1], inverted.indices[t + 2]);
    EXPECT_FALSE(inverted.enclosesVolume());
    Mesh holed = *box;  // one triangle missing
    // Dropping the last three indices leaves three edges without a partner, while the vertices
    // stay as they are.
    holed.indices.resize(holed.indices.size() - 3);
    EXPECT_FALSE(holed.enclosesVolume());
    Mesh twice = *box;  // two boxes side by side, each closed
    // Loops over the original box and not the copy, because the copy grows inside the loop.
    for (size_t i = 0; i < box->vertices.size(); ++i) {
        MeshVertex v = box->vertices[i];
        v.position.x += 5;
        twice.vertices.push_back(v);
    }
    // The second box's vertices sit after the first's, so its indices move up by that count: index
    // 0 becomes the first appended vertex.
    for (uint32_t i : box->indices) twice.indices.push_back(i + static_cast<uint32_t>(box->vertices.size()));
    EXPECT_TRUE(twice.enclosesVolume());
}
