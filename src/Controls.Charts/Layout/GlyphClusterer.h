#pragma once
// Moves items that stand close together in longitude apart along their ring: neighbours form
// clusters, each cluster is spread evenly at the minimum separation around its centre of mass,
// colliding clusters merge, and for labels that reach outwards whole clusters are pushed further
// apart. Every item also gets an anchor, the longitude its label is turned towards. Works on degrees
// on a circle; knows nothing of glyphs or pixels.
#include <functional>
#include <vector>

namespace Lumo::Controls::Charts::Layout {

class GlyphClusterer {
public:
    GlyphClusterer() = delete;

    // longitudes: degrees, any range. separation: the minimum separation s in degrees. extents: none,
    // or one entry per longitude (a label's width over its ring radius). baseGap: degrees. anchorPull:
    // a fraction. Returns the positions and hands back the anchors, both in [0, 360) and in input order.
    static std::vector<double> Spread(const std::vector<double>& longitudes, double separation,
                                      const std::vector<double>* extents, double baseGap, double anchorPull,
                                      std::vector<double>& anchors);

    // A cluster of more than one item that spans at most 60 degrees turns its members towards a
    // shared anchor.
    static bool SharesAnchor(int clusterSize, double separation);

    // The least distance in degrees between the centres of two neighbouring clusters (the earlier of
    // size sizeA, the later of size sizeB).
    static double CenterSeparation(int sizeA, int sizeB, double separation, double gap, double pull, double extent);

    // Moves the cluster centres apart as little as possible (least squares, weighted by size) so that
    // every neighbouring pair keeps its CenterSeparation; keeps them when the last and the first
    // cluster would then collide across the largest gap. extentAt gives the clamped extent of the item
    // at a sorted position.
    static void SeparateClusters(std::vector<double>& centers, const std::vector<int>& firsts,
                                 const std::vector<int>& sizes, double separation, double gap, double pull,
                                 const std::function<double(int)>& extentAt);
};

} // namespace Lumo::Controls::Charts::Layout
