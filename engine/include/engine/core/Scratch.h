#pragma once
// Vectors lent out and handed back, so work done every frame keeps its storage instead of
// allocating anew. A caller that re-enters (a hook that activates more objects) simply takes
// another vector.
#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class ScratchVectors {
public:
    std::vector<T> Take() {
        if (spare_.empty()) return {};
        std::vector<T> v = std::move(spare_.back());
        spare_.pop_back();
        return v;
    }
    void Give(std::vector<T>&& v) {
        v.clear();
        spare_.push_back(std::move(v));
    }

private:
    std::vector<std::vector<T>> spare_;
};

// Takes a vector from `pool` and gives it back when it goes out of scope.
template <class T>
class ScratchLoan {
public:
    explicit ScratchLoan(ScratchVectors<T>& pool) : pool_(pool), v_(pool.Take()) {}
    ~ScratchLoan() { pool_.Give(std::move(v_)); }
    ScratchLoan(const ScratchLoan&) = delete;
    ScratchLoan& operator=(const ScratchLoan&) = delete;
    std::vector<T>& operator*() { return v_; }
    std::vector<T>* operator->() { return &v_; }

private:
    ScratchVectors<T>& pool_;
    std::vector<T> v_;
};

// std::stable_sort asks for a temporary buffer on every call; short lists (the usual case
// each frame) are sorted in place instead.
template <class It, class Less>
void StableSortSmall(It first, It last, Less less) {
    if (last - first > 32) {
        std::stable_sort(first, last, less);
        return;
    }
    for (It i = first; i != last; ++i)
        for (It j = i; j != first && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

}  // namespace engine
