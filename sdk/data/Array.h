// A rectangular array of rank 2 or more (the platform's T[,] and T[,,]), stored in row-major order. The
// codec sees it as a list of slabs along the first dimension, each a nested std::vector of rank R-1, so
// it is written as nested JSON arrays and read back from them; the first slab fixes the deeper lengths.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/ContainerAccess.h"
#include "runtime/Exception.h"

namespace Zorv::Ostrel::Tools {

namespace Detail {
template <class T, std::size_t R>
struct NestedVector {
    using Type = std::vector<typename NestedVector<T, R - 1>::Type>;
};
template <class T>
struct NestedVector<T, 1> {
    using Type = std::vector<T>;
};
}  // namespace Detail

template <class T, std::size_t R>
class Array {
    static_assert(R >= 2, "a rank-1 array is a std::vector");

public:
    // One slab along the first dimension: a nested vector of rank R-1.
    using Slab = typename Detail::NestedVector<T, R - 1>::Type;

    Array() { _lengths.fill(0); }
    explicit Array(const std::array<std::size_t, R>& lengths) : _lengths(lengths) {
        std::size_t count = 1;
        for (std::size_t length : lengths) count *= length;
        _items.resize(count);
    }

    static constexpr std::size_t Rank() { return R; }
    // IndexOutOfRangeException for a dimension not below Rank().
    std::size_t GetLength(std::size_t dimension) const {
        if (dimension >= R) throw System::IndexOutOfRangeException();
        return _lengths[dimension];
    }
    // Every element, row-major.
    std::size_t Length() const { return _items.size(); }
    const std::vector<T>& Items() const { return _items; }

    // IndexOutOfRangeException for an index outside its dimension.
    template <class... I>
    requires(sizeof...(I) == R) T& operator()(I... indices) {
        return _items[Offset({static_cast<std::size_t>(indices)...})];
    }
    template <class... I>
    requires(sizeof...(I) == R) const T& operator()(I... indices) const {
        return _items[Offset({static_cast<std::size_t>(indices)...})];
    }

    // Back to rank R with every length 0.
    void Clear() {
        _lengths.fill(0);
        _items.clear();
    }

    // Appends a slab along the first dimension. The first slab sets the deeper lengths from its first
    // element at each level (0 where a level is empty); a later slab shorter than that at any level
    // throws IndexOutOfRangeException and leaves the array unchanged; longer parts are ignored.
    void AppendSlab(const Slab& slab) {
        if (_lengths[0] == 0) {
            _lengths.fill(0);
            MeasureFirst(slab, 1);
        }
        std::vector<T> flat;
        flat.reserve(SlabSize());
        Flatten(slab, 1, flat);
        _items.insert(_items.end(), std::make_move_iterator(flat.begin()),
                      std::make_move_iterator(flat.end()));
        ++_lengths[0];
    }

    // The slab at `index` of the first dimension as nested vectors.
    Slab SlabAt(std::size_t index) const {
        if (index >= _lengths[0]) throw System::IndexOutOfRangeException();
        std::size_t offset = index * SlabSize();
        Slab slab;
        Build(slab, 1, offset);
        return slab;
    }

    friend bool operator==(const Array& a, const Array& b) {
        return a._lengths == b._lengths && a._items == b._items;
    }

private:
    std::size_t SlabSize() const {
        std::size_t size = 1;
        for (std::size_t dimension = 1; dimension < R; ++dimension) size *= _lengths[dimension];
        return size;
    }

    std::size_t Offset(const std::array<std::size_t, R>& indices) const {
        std::size_t offset = 0;
        for (std::size_t dimension = 0; dimension < R; ++dimension) {
            if (indices[dimension] >= _lengths[dimension]) throw System::IndexOutOfRangeException();
            offset = offset * _lengths[dimension] + indices[dimension];
        }
        return offset;
    }

    template <class V>
    void MeasureFirst(const V& level, std::size_t dimension) {
        _lengths[dimension] = level.size();
        if constexpr (!std::is_same_v<V, std::vector<T>>) {
            if (!level.empty()) MeasureFirst(level.front(), dimension + 1);
        }
    }

    template <class V>
    void Flatten(const V& level, std::size_t dimension, std::vector<T>& flat) const {
        if (level.size() < _lengths[dimension]) throw System::IndexOutOfRangeException();
        for (std::size_t index = 0; index < _lengths[dimension]; ++index) {
            if constexpr (std::is_same_v<V, std::vector<T>>) {
                flat.push_back(level[index]);
            } else {
                Flatten(level[index], dimension + 1, flat);
            }
        }
    }

    template <class V>
    void Build(V& level, std::size_t dimension, std::size_t& offset) const {
        level.resize(_lengths[dimension]);
        for (auto& item : level) {
            if constexpr (std::is_same_v<V, std::vector<T>>) {
                item = _items[offset++];
            } else {
                Build(item, dimension + 1, offset);
            }
        }
    }

    std::array<std::size_t, R> _lengths;
    std::vector<T> _items;
};

}  // namespace Zorv::Ostrel::Tools

template <class T, std::size_t R>
struct System::ContainerTraits<Zorv::Ostrel::Tools::Array<T, R>> {
    using Container = Zorv::Ostrel::Tools::Array<T, R>;
    static constexpr ContainerKind kind = ContainerKind::List;
    static constexpr std::string_view genericName = "Zorv.Ostrel.Tools.Array`1";
    static constexpr std::string_view module = "Ostrel.Core";
    using Element = typename Container::Slab;
    static void Add(Container& container, Element&& slab) { container.AppendSlab(slab); }
    template <class F>
    static void ForEach(const Container& container, F&& visit) {
        for (std::size_t index = 0; index < container.GetLength(0); ++index) visit(container.SlabAt(index));
    }
    static std::size_t Count(const Container& container) { return container.GetLength(0); }
    static void Clear(Container& container) { container.Clear(); }
};
