# vo_warnings(target): the project's warning set, as errors when VO_WERROR is on.
function(vo_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8 $<$<BOOL:${VO_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                               $<$<BOOL:${VO_WERROR}>:-Werror>)
    endif()
endfunction()
