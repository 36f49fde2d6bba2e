# The language the tests use where they need one without a catalog: the first of these that
# product/po/ has no catalog for, read from the catalogs at configure time, so that adding any
# language (Dutch, the recipe's example, among them) breaks no test. Each row: gettext's code,
# the locale (from locales-all), the Windows LANGID and the three-letter abbreviation Windows
# gives it.
set(no_catalog_candidates
  "nl|nl_NL.UTF-8|0x0413|NLD"
  "sv|sv_SE.UTF-8|0x041D|SVE"
  "pl|pl_PL.UTF-8|0x0415|PLK"
  "fi|fi_FI.UTF-8|0x040B|FIN"
  "cs|cs_CZ.UTF-8|0x0405|CSY"
  "tr|tr_TR.UTF-8|0x041F|TRK")
file(GLOB catalogs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/product/po/*.po)
set(catalog_languages)
foreach(catalog ${catalogs})
  get_filename_component(code ${catalog} NAME_WE)
  string(REGEX REPLACE "_.*" "" code ${code})
  list(APPEND catalog_languages ${code})
endforeach()
unset(QUORVEL_TEST_NO_CATALOG_LANGUAGE)
foreach(candidate ${no_catalog_candidates})
  string(REPLACE "|" ";" candidate "${candidate}")
  list(GET candidate 0 code)
  if(NOT code IN_LIST catalog_languages)
    list(GET candidate 1 QUORVEL_TEST_NO_CATALOG_LOCALE)
    list(GET candidate 2 QUORVEL_TEST_NO_CATALOG_LANGID)
    list(GET candidate 3 QUORVEL_TEST_NO_CATALOG_ABBREVIATION)
    set(QUORVEL_TEST_NO_CATALOG_LANGUAGE ${code})
    break()
  endif()
endforeach()
if(NOT QUORVEL_TEST_NO_CATALOG_LANGUAGE)
  message(FATAL_ERROR "Every language of tests/no_catalog_language.cmake has a catalog now: "
                      "add one that has none")
endif()
