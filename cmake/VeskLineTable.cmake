# vesk_add_line_table: writes an executable's line file after each of its links.
# Usage: vesk_add_line_table(<executable target>)
# After each link of the target, vesk-linetable writes "<executable>.lines" beside it: the
# rows of the program's own statements (files under the source tree), which the fault handler
# maps to name the module and line of a fault. Without that file faults are reported at an
# unknown place. The file is tied to the link by the executable's build-id.
function(vesk_add_line_table target)
    target_link_options(${target} PRIVATE LINKER:--build-id)
    add_dependencies(${target} vesk-linetable)
    # A new tool may write a new format: link again so that the file is written again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:vesk-linetable>)
    # The program's path is spelt out: a $<TARGET_FILE> of the target itself would read as a
    # dependency of the target on itself.
    set(program ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${target})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND vesk-linetable --source-root ${CMAKE_SOURCE_DIR}/ ${program} ${program}.lines
        VERBATIM)
endfunction()
