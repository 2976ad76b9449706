#pragma once
// The JSON document type of the skeleton loader: objects keep the file's order of keys (the
// loader reads attachments, timelines and animations in that order), as nlohmann's ordered_json
// does, and find a key through a hash index once an object is large, so that a skin or an
// animation with tens of thousands of keys parses in linear time (ordered_json searches every
// key it holds for each new one: quadratic).
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace skel {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedOrderedMap : public nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
  public:
    using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::key_type;
    using typename Base::size_type;
    using typename Base::value_type;

    using Base::Base;
    IndexedOrderedMap() = default;
    IndexedOrderedMap(const IndexedOrderedMap& other) : Base(other) {}
    IndexedOrderedMap(IndexedOrderedMap&& other) noexcept : Base(std::move(other)) {}
    IndexedOrderedMap& operator=(const IndexedOrderedMap& other) {
        Base::operator=(other);
        index_.reset();
        return *this;
    }
    IndexedOrderedMap& operator=(IndexedOrderedMap&& other) noexcept {
        Base::operator=(std::move(other));
        index_.reset();
        other.index_.reset();
        return *this;
    }

    template <class K>
    iterator find(const K& key) {
        return this->begin() + static_cast<std::ptrdiff_t>(position(key));
    }
    template <class K>
    const_iterator find(const K& key) const {
        return this->begin() + static_cast<std::ptrdiff_t>(position(key));
    }
    template <class K>
    size_type count(const K& key) const {
        return position(key) < this->size() ? 1 : 0;
    }
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        const size_t at = position(key);
        if (at < this->size()) return {this->begin() + static_cast<std::ptrdiff_t>(at), false};
        Base::Container::emplace_back(std::forward<K>(key), std::forward<V>(value));
        if (index_) index_->emplace(std::string(this->back().first), this->size() - 1);
        return {std::prev(this->end()), true};
    }
    template <class K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        return emplace(value.first, value.second);
    }
    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(value.first, std::move(value.second));
    }
    template <class InputIt>
    void insert(InputIt first, InputIt last) {
        for (; first != last; ++first) insert(*first);
    }
    template <class... Args>
    auto erase(Args&&... args) {
        index_.reset();
        return Base::erase(std::forward<Args>(args)...);
    }

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, size_t, Hash, std::equal_to<>>;
    // Objects this small are searched key by key, as the index would cost more.
    static constexpr size_t kIndexFrom = 16;

    const value_type& entry(size_t i) const {
        return *(this->begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Where `key` is, or size() when it is not there.
    template <class K>
    size_t position(const K& key) const {
        const std::string_view name(key);
        if (this->size() < kIndexFrom) {
            for (size_t i = 0; i < this->size(); ++i)
                if (std::string_view(entry(i).first) == name) return i;
            return this->size();
        }
        if (!index_) {
            index_ = std::make_unique<Index>();
            for (size_t i = 0; i < this->size(); ++i)
                index_->emplace(std::string(entry(i).first), i);
        }
        auto it = index_->find(name);
        return it == index_->end() ? this->size() : it->second;
    }

    mutable std::unique_ptr<Index> index_;
};

using Json = nlohmann::basic_json<IndexedOrderedMap>;

}  // namespace skel
