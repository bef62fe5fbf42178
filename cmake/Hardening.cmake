# The hardening Debian builds its own packages with (`DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` lists it): checked string and memory functions, a stack protector, format
# checks, and a read-only relocation table bound at start. Every build but the Debug ones (the
# checked functions need optimisation); the sanitizer build is a Debug one.
if(KOLORWART_BACKEND STREQUAL "qt")
  set(release $<NOT:$<CONFIG:Debug>>)
  add_compile_options($<${release}:-U_FORTIFY_SOURCE> $<${release}:-D_FORTIFY_SOURCE=2>
                      $<${release}:-fstack-protector-strong> -Wformat -Werror=format-security)
  add_link_options($<${release}:LINKER:-z,relro> $<${release}:LINKER:-z,now>)
endif()
