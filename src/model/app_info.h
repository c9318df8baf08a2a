#pragma once

namespace vo {

inline constexpr const char* APP_TITLE = "Vantorix Ostrelo Pro";
inline constexpr const char* APP_VER = "3.0";

}  // namespace vo
