# shellcheck shell=sh
# What CI and the benchmark need from Debian, in one place. Sourced (by
# .ci/run, the stages and bench/run.sh), it defines
#
#   ci_install PACKAGE...   installs those of the packages that dpkg does not
#                           have installed; nothing when all are there.
#
# One rule for who may install: root, or a user with sudo that asks no
# password; anyone else gets a message naming the packages and status 1.
# The package lists are read once a run: the first install of a run updates
# them and exports CI_APT_UPDATED, so the stages .ci/run starts skip it.
# POSIX sh, as bench/run.sh is.

# The packages among the arguments that are not installed. Without dpkg
# there is nothing to ask: the step finds out for itself what it lacks.
ci_missing() {
  command -v dpkg-query >/dev/null 2>&1 || return 0
  for ci_package in "$@"; do
    dpkg-query -W -f='${Status}\n' "$ci_package" 2>/dev/null | grep -q ' installed$' ||
      printf '%s ' "$ci_package"
  done
}

ci_install() {
  ci_wanted=$(ci_missing "$@")
  [ -n "$ci_wanted" ] || return 0
  if [ "$(id -u)" = 0 ]; then
    ci_as_root=
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    ci_as_root="sudo -n"
  else
    echo "needs ${ci_wanted% } and may not install it (not root, no sudo)" >&2
    return 1
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "needs ${ci_wanted% } and has no apt-get" >&2
    return 1
  fi
  if [ -z "${CI_APT_UPDATED:-}" ]; then
    $ci_as_root apt-get update -qq >/dev/null
    CI_APT_UPDATED=1
    export CI_APT_UPDATED
  fi
  echo "installing ${ci_wanted% }" >&2
  # shellcheck disable=SC2086  # one word a package
  $ci_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $ci_wanted >/dev/null
}
