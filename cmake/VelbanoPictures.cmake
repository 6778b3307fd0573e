# velbano_add_pictures(TARGET QRC...): the pictures of .qrc files of
# resources/ for TARGET. With Qt's SVG module the files go in as they are. Without it
# (a Windows build made where Qt Svg could not be built), every SVG picture
# is rendered while building at one, two and four times its size and goes in
# under its own name ("x.svg", "x@2x.svg", "x@4x.svg"): forms, icons and
# desktop/SvgPicture find it where they always look.
function(velbano_add_pictures target)
    if(VELBANO_HAS_SVG)
        target_sources(${target} PRIVATE ${ARGN})
        return()
    endif()
    # The launcher's credit strip names the installation's web address.
    string(REGEX REPLACE "^[a-zA-Z]+://([^/:]+).*$" "\\1" site_host "${VELBANO_MAKER_SITE}")
    foreach(qrc ${ARGN})
        get_filename_component(qrc_name ${qrc} NAME_WE)
        get_filename_component(qrc_dir ${qrc} DIRECTORY)
        file(READ ${qrc} content)
        set(prefix "/")
        if(content MATCHES "<qresource prefix=\"([^\"]*)\"")
            set(prefix "${CMAKE_MATCH_1}")
        endif()
        string(REGEX MATCHALL "<qresource" blocks "${content}")
        list(LENGTH blocks block_count)
        if(block_count GREATER 1)
            message(FATAL_ERROR "${qrc}: one <qresource> a file, please")
        endif()
        string(REGEX MATCHALL "<file[^>]*>[^<]+</file>" entries "${content}")
        set(files)
        foreach(entry ${entries})
            string(REGEX REPLACE "<file[^>]*>([^<]+)</file>" "\\1" path "${entry}")
            set(alias "${path}")
            if(entry MATCHES "alias=\"([^\"]+)\"")
                set(alias "${CMAKE_MATCH_1}")
            endif()
            set(source ${qrc_dir}/${path})
            if(NOT path MATCHES "\\.svg$")
                set_source_files_properties(${source} PROPERTIES QT_RESOURCE_ALIAS ${alias})
                list(APPEND files ${source})
                continue()
            endif()
            string(REGEX REPLACE "\\.svg$" "" stem "${alias}")
            foreach(scale 1 2 4)
                set(suffix "")
                if(NOT scale EQUAL 1)
                    set(suffix "@${scale}x")
                endif()
                set(out ${CMAKE_CURRENT_BINARY_DIR}/pictures/${qrc_name}/${stem}${suffix}.png)
                add_custom_command(OUTPUT ${out}
                    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                            $<TARGET_FILE:host::velbano-svgtopng> ${source} ${out} ${scale} "@SITE@=${site_host}"
                    DEPENDS host::velbano-svgtopng ${source}
                    COMMENT "Rendering ${alias} at ${scale}x")
                set_source_files_properties(${out} PROPERTIES QT_RESOURCE_ALIAS ${stem}${suffix}.svg)
                list(APPEND files ${out})
            endforeach()
        endforeach()
        # The .qrc's own name, so that Q_INIT_RESOURCE finds it as always.
        qt_add_resources(${target} ${qrc_name} PREFIX ${prefix} FILES ${files})
    endforeach()
endfunction()
