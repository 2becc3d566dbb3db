// Lint rules for the chart page's script and the JS tests, benchmarks and tools.
// Run from the repo's root: tests/browser/node_modules/.bin/eslint -c tests/browser/eslint.config.mjs
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["**/node_modules/**", "build*/**"] },
  js.configs.recommended,
  {
    files: ["src/page/browser/**/*.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: globals.browser },
    rules: {
      "no-var": "error",
      "prefer-const": "error",
      eqeqeq: "error",
      "no-shadow": "error",
      "no-implicit-globals": "error",
      "no-restricted-globals": ["error", "event", "name", "status"],
      // The page embeds the modules as one script: each import must be a
      // named import of a sibling module (cmake/embed_page.cmake).
      "no-restricted-syntax": [
        "error",
        { selector: "ImportDeclaration[source.value!=/^\\.\\/[a-z_]+\\.js$/]", message: "import sibling modules only" },
        { selector: "ImportDefaultSpecifier, ImportNamespaceSpecifier, ExportDefaultDeclaration, ExportNamedDeclaration[source], ExportNamedDeclaration[declaration=null]", message: "named imports and exports only" },
      ],
    },
  },
  {
    files: ["tests/**/*.mjs", "bench/**/*.mjs", "tools/**/*.mjs"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: { ...globals.node, ...globals.browser } },
    rules: { "no-var": "error", "prefer-const": "error", eqeqeq: "error" },
  },
];
