/*
 * Moves crowded longitudes apart on a 360-degree ring and returns a position and an anchor for
 * each, in input order. Spread sorts the longitudes, opens the ring at its widest gap and groups
 * close neighbours into clusters, whose members are then set s apart around their mean. If extents
 * are given, SeparateClusters shifts whole clusters further apart by the distances that
 * CenterSeparation demands. Positions p, counted from the cut, index the working arrays, and
 * itemAt turns them back into input indices.
 */
#include "Controls.Charts/Layout/GlyphClusterer.h"

#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <numeric>

namespace Lumo::Controls::Charts::Layout {

using SwissEphemeris::ZodiacMath;

// Members draw their anchors together if the cluster spans at most 60 degrees: four members 20
// apart still do, five do not. A single member is its own anchor.
bool GlyphClusterer::SharesAnchor(int clusterSize, double separation) {
    return clusterSize > 1 && (clusterSize - 1) * separation <= 60.0;
}

// Least distance between two cluster centres. With x as the space between the facing outermost
// members, their anchors lie x + (anchorA + anchorB) * (1 - pull) apart, and x less extent times
// that distance must leave gap; the formula solves this for x. For sizes 3 and 2, s 10, gap 5,
// pull 0 and extent 0.5, x is (15 * 0.5 + 5) / 0.5 = 25 and the result 40.
double GlyphClusterer::CenterSeparation(int sizeA, int sizeB, double s, double gap, double pull, double extent) {
    const double halfA = (sizeA - 1) * s / 2.0;
    const double halfB = (sizeB - 1) * s / 2.0;
    const double anchorA = SharesAnchor(sizeA, s) ? halfA : 0.0;
    const double anchorB = SharesAnchor(sizeB, s) ? halfB : 0.0;
    // The extent never exceeds 0.9, so the divisor is at least 0.1.
    return halfA + halfB + std::max(s, ((anchorA + anchorB) * (1.0 - pull) * extent + gap) / (1.0 - extent));
}

// Expects the clusters in ring order, with centers, firsts and sizes of equal length. The centres
// change as a whole or not at all.
void GlyphClusterer::SeparateClusters(std::vector<double>& centers, const std::vector<int>& firsts,
                                      const std::vector<int>& sizes, double s, double gap, double pull,
                                      const std::function<double(int)>& extentAt) {
    const std::size_t k = centers.size();
    if (k < 2) return;
    auto lastOf = [&](std::size_t i) { return firsts[i] + sizes[i] - 1; };

    std::vector<double> offsets(k, 0.0);
    // offsets[i] is the least distance of centre i from the first one, so the spacing holds
    // exactly when centre less offset does not decrease along the list.
    for (std::size_t i = 1; i < k; ++i) {
        const double w = std::min(extentAt(lastOf(i - 1)), extentAt(firsts[i]));
        offsets[i] = offsets[i - 1] + CenterSeparation(sizes[i - 1], sizes[i], s, gap, pull, w);
    }

    // Pool adjacent violators on the centres less their required offsets.
    struct Block {
        double Value;
        double Weight;
        std::size_t Count;
    };
    std::vector<Block> blocks;
    blocks.reserve(k);
    for (std::size_t i = 0; i < k; ++i) {
        blocks.push_back({centers[i] - offsets[i], static_cast<double>(sizes[i]), 1});
        // Pooling takes the mean weighted by cluster size, so large clusters move less. It can
        // pull the value below that of the block before, hence the loop. Single glyphs at 10 and
        // 20 that need 16 between them give 10 and 4, pool to 7 and end at 7 and 23.
        while (blocks.size() >= 2 && blocks[blocks.size() - 2].Value > blocks.back().Value) {
            const Block top = blocks.back();
            blocks.pop_back();
            Block& below = blocks.back();
            const double weight = below.Weight + top.Weight;
            below.Value = (below.Value * below.Weight + top.Value * top.Weight) / weight;
            below.Weight = weight;
            below.Count += top.Count;
        }
    }

    std::vector<double> moved(k);
    std::size_t i = 0;
    for (const Block& block : blocks) {
        // A cluster that was not pooled keeps its centre bit for bit, without the rounding of
        // subtracting and adding the offset.
        for (std::size_t j = 0; j < block.Count; ++j, ++i)
            moved[i] = block.Count == 1 ? centers[i] : block.Value + offsets[i];
    }

    const double w = std::min(extentAt(lastOf(k - 1)), extentAt(firsts[0]));
    const double need = CenterSeparation(sizes[k - 1], sizes[0], s, gap, pull, w);
    // The pooling works on an open line, so the pair across the cut is tested here. If the ring
    // has no room for it, the centres stay as they were.
    if (need > moved[0] + 360.0 - moved[k - 1]) return;
    centers = std::move(moved);
}

std::vector<double> GlyphClusterer::Spread(const std::vector<double>& longitudes, double s,
                                           const std::vector<double>* extents, double baseGap, double pull,
                                           std::vector<double>& anchors) {
    const std::size_t n = longitudes.size();
    std::vector<double> positions(n);
    anchors.assign(n, 0.0);
    if (n == 0) return positions;
    // Written as !(s > 0) so that a NaN separation also ends here, with the longitudes left in
    // place.
    if (n == 1 || !(s > 0)) {
        for (std::size_t i = 0; i < n; ++i) positions[i] = anchors[i] = ZodiacMath::Norm360(longitudes[i]);
        return positions;
    }
    // Too many glyphs for the ring share it evenly: 40 of them at s = 10 get 9 degrees each.
    if (static_cast<double>(n) * s > 360.0) s = 360.0 / static_cast<double>(n);

    std::vector<double> lon(n);
    for (std::size_t i = 0; i < n; ++i) lon[i] = ZodiacMath::Norm360(longitudes[i]);
    std::vector<std::size_t> sorted(n);
    std::iota(sorted.begin(), sorted.end(), 0);
    // Stable, so equal longitudes keep their input order and do not swap places between calls.
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return lon[a] < lon[b]; });

    // Open the circle at its largest gap, so that a crowd around 0 degrees is never cut in two.
    double bestGap = ZodiacMath::Norm360(lon[sorted.front()] - lon[sorted.back()]);
    std::size_t cut = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const double gap = ZodiacMath::Norm360(lon[sorted[j + 1]] - lon[sorted[j]]);
        if (gap > bestGap) {
            bestGap = gap;
            cut = j + 1;
        }
    }
    // For longitudes 5, 20 and 350 the widest gap lies before 350, so cut is 2 and the order
    // becomes 350, 5, 20, unwrapped below to 350, 365, 380.
    auto itemAt = [&](std::size_t p) { return sorted[(cut + p) % n]; };

    std::vector<double> unwrapped(n);
    std::vector<int> firsts;
    std::vector<int> sizes;
    auto centerOf = [&](std::size_t c) {
        double sum = 0;
        for (int l = 0; l < sizes[c]; ++l) sum += unwrapped[firsts[c] + l];
        return sum / sizes[c];
    };
    // The distance between the outermost spread members of two clusters, `later` following `earlier`
    // along the ring (`turn` is 360 when the pair meets across the cut).
    auto spreadGap = [&](std::size_t earlier, std::size_t later, double turn) {
        return (centerOf(later) + turn - (sizes[later] - 1) * s / 2.0) - (centerOf(earlier) + (sizes[earlier] - 1) * s / 2.0);
    };
    for (std::size_t attempt = 0;; ++attempt) {
        const double t = lon[itemAt(0)];
        for (std::size_t p = 0; p < n; ++p) {
            const double u = t + ZodiacMath::Norm360(lon[itemAt(p)] - t);
            unwrapped[p] = p == 0 ? u : std::max(unwrapped[p - 1], u);
        }

        firsts.assign(1, 0);
        sizes.assign(1, 1);
        for (std::size_t p = 1; p < n; ++p) {
            if (unwrapped[p] - unwrapped[p - 1] < s) {
                ++sizes.back();
            } else {
                firsts.push_back(static_cast<int>(p));
                sizes.push_back(1);
            }
        }

        // Merge neighbours whose outermost spread members would stand closer than s.
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t c = 0; c + 1 < firsts.size(); ++c) {
                // With s = 10, longitudes 0, 1 and 2 spread from -9 to 11. A glyph at 18 is 16
                // from the nearest longitude but 7 from the spread edge, so it joins them.
                if (spreadGap(c, c + 1, 0.0) < s) {
                    sizes[c] += sizes[c + 1];
                    firsts.erase(firsts.begin() + static_cast<std::ptrdiff_t>(c) + 1);
                    sizes.erase(sizes.begin() + static_cast<std::ptrdiff_t>(c) + 1);
                    merged = true;
                    // The scan starts over because the erase shifted the indices and the wider
                    // cluster may now reach the neighbour before it.
                    break;
                }
            }
        }

        // The ring is a circle: the last cluster, spread, may reach the first one across the cut
        // even though the largest gap lay between them. Then the circle is opened in front of the
        // last cluster instead, which makes the two neighbours that the merge compares.
        const std::size_t k = firsts.size();
        if (k < 2 || spreadGap(k - 1, 0, 360.0) >= s) break;
        if (attempt >= n) {
            // A guard against reopening without end: with n·s <= 360 one cluster always fits the ring.
            firsts.assign(1, 0);
            sizes.assign(1, static_cast<int>(n));
            break;
        }
        cut = (cut + static_cast<std::size_t>(firsts.back())) % n;
    }
    std::vector<double> centers(firsts.size());
    for (std::size_t c = 0; c < firsts.size(); ++c) centers[c] = centerOf(c);

    const double gap = std::min(baseGap, s);
    const bool hasExtents = extents != nullptr && extents->size() == n;
    // Without one extent per glyph the pull is dropped, and a sharing cluster has one common
    // anchor at its centre.
    if (!hasExtents || pull < 0) pull = 0;
    if (pull > 1) pull = 1;
    if (pull > 0) {
        double greatest = 0;
        for (double e : *extents) greatest = std::max(greatest, std::min(e, 0.9));
        // Inside a cluster, glyphs stand s apart and anchors pull * s apart, and s - greatest *
        // pull * s must leave gap. With s 10, gap 6 and greatest 0.8, pull is held to 4 / 8 = 0.5.
        if (greatest * pull * s > s - gap) pull = (s - gap) / (greatest * s);
    }

    if (hasExtents && firsts.size() >= 2) {
        auto extentAt = [&](int p) {
            return std::clamp((*extents)[itemAt(static_cast<std::size_t>(p))], 0.0, 0.9);
        };
        SeparateClusters(centers, firsts, sizes, s, gap, pull, extentAt);
    }

    for (std::size_t c = 0; c < firsts.size(); ++c) {
        const double center = centers[c];
        const int m = sizes[c];
        const bool shares = SharesAnchor(m, s);
        for (int l = 0; l < m; ++l) {
            const std::size_t item = itemAt(static_cast<std::size_t>(firsts[c] + l));
            const double k = center - (m - 1) * s / 2.0 + l * s;
            positions[item] = ZodiacMath::Norm360(k);
            // Pull 0 puts the anchor on the centre and 1 on the glyph itself. Three glyphs around
            // 100 with s = 10 stand at 90, 100 and 110; pull 0.5 anchors them at 95, 100 and 105.
            anchors[item] = shares ? ZodiacMath::Norm360(center + (k - center) * pull) : positions[item];
        }
    }
    return positions;
}

} // namespace Lumo::Controls::Charts::Layout
