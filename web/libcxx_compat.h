// What the C++ library of Debian's Emscripten (3.1.6, libc++ 13) lacks of
// C++20 and the tools use; included ahead of every source of the browser
// build only (the top CMakeLists.txt, -include).
//
// Why in namespace std, which a program may not add to: the tools call
// std::make_unique_for_overwrite and std::bit_cast by those names, as every
// other build compiles them, and the browser build is to compile the tools as
// they are. Each template is declared only where the library's own feature
// test macro says it lacks it, so no declaration ever meets the library's.
//
// When it can go: once the Emscripten that CI installs has a libc++ with both
// (bit_cast from libc++ 14, make_unique_for_overwrite from 16), neither block
// below compiles; then remove this file and its -include.
#pragma once

#include <bit>
#include <memory>
#include <type_traits>
#include <version>

namespace std {

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}
#endif

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace std
