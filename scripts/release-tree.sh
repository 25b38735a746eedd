# Sourced by scripts/play.sh and scripts/test.sh: the one Release tree both build, configured by
# both from the preset "release" (CMakePresets.json) so that neither rebuilds what the other
# built. Warnings stay warnings there (the play build never fails on one); each object's are
# kept in OBJECT.warnings, and scripts/test.sh fails on any (vp_release_warnings).
release_build=build

# Prints every recorded warning of the Release tree; false when there was one.
vp_release_warnings() {
  local files
  mapfile -t files < <(find "$release_build" -name '*.warnings' -type f | sort)
  [ ${#files[@]} -eq 0 ] && return 0
  cat "${files[@]}" >&2
  echo "test: compiler warnings in ${#files[@]} files (the tests treat warnings as errors)" >&2
  return 1
}
