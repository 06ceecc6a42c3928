// ESLint for the page (web/), the rules check (tests/rules/), the script
// tests' clients (tests/scripts/) and the tools' scripts (tools/), run by
// tools/format_check.sh in make test: the recommended rules, with the
// globals of the place each file runs in.
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["**/node_modules/", "build*/"] },
  js.configs.recommended,
  {
    // Node programs: the build, the tests, the rules check.
    files: ["**/*.mjs"],
    languageOptions: { globals: globals.node },
  },
  {
    // The page, bundled into one classic script.
    files: ["web/page.js", "web/page/*.js"],
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
  {
    // The worker: a classic script appended to the engine's loader, which
    // defines createQuorvexEngine.
    files: ["web/worker.js"],
    languageOptions: {
      sourceType: "script",
      globals: { ...globals.worker, createQuorvexEngine: "readonly" },
    },
  },
  {
    // The service worker the page registers when served over http(s).
    files: ["web/service-worker.js"],
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
  },
  {
    // Programs that drive the page and hand it functions to run there.
    files: ["web/test/**/*.mjs", "web/speed.mjs", "web/screenshot.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
