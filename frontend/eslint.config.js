// Lints the page's hooks: the rules of hooks, and every load hook's dependency
// list checked against what its body reads, so a load cannot go stale. Also
// keeps every form off the browser's own validation, and the data layer and
// the import's shared rules off the screens' folders.
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';
import sharedLayers from './eslint/sharedLayers.js';

export default [
  { ignores: ['dist/**', 'node_modules/**', 'src/repository/demo/dataSet/**'] },
  {
    files: ['src/**/*.{ts,tsx}'],
    languageOptions: {
      parser: tseslint.parser,
      parserOptions: { ecmaFeatures: { jsx: true } },
    },
    plugins: { 'react-hooks': reactHooks },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': ['error', { additionalHooks: '^useAsyncData$' }],
      // A form checks its own fields and says what is wrong in the shop's words;
      // the browser's validation bubbles never show.
      'no-restricted-syntax': [
        'error',
        {
          selector: "JSXOpeningElement[name.name='form']:not(:has(JSXAttribute[name.name='noValidate']))",
          message: 'Give the form noValidate and check its fields in its submit, with a sentence for each.',
        },
      ],
    },
  },
  {
    files: ['src/repository/**/*.{ts,tsx}', 'src/importRules/**/*.{ts,tsx}'],
    plugins: { layers: sharedLayers },
    rules: { 'layers/no-screen-imports': 'error' },
  },
];
