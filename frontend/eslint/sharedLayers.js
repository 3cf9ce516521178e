// The layers below the screens (the data layer, the import's shared rules)
// take nothing from a screen's folder: a relative import that leaves them must
// land in another shared layer. Listing the shared layers rather than the
// screens keeps a screen added later out too.
import path from 'node:path';

const sourceRoot = path.resolve(import.meta.dirname, '../src');
const sharedLayers = new Set(['components', 'helpers', 'importRules', 'repository', 'runtime', 'styles', 'test']);

function screenFolderOf(fromFile, specifier) {
  if (!specifier.startsWith('.')) return undefined;
  const target = path.relative(sourceRoot, path.resolve(path.dirname(fromFile), specifier));
  const [top, ...rest] = target.split(path.sep);
  if (top === '..' || rest.length === 0 || sharedLayers.has(top)) return undefined;
  return top;
}

const noScreenImports = {
  meta: {
    type: 'problem',
    messages: {
      screenFolder: 'A shared layer takes nothing from the screen folder "{{folder}}/": move what both need below the screens.',
    },
    schema: [],
  },
  create(context) {
    const check = (source) => {
      if (typeof source?.value !== 'string') return;
      const folder = screenFolderOf(context.filename, source.value);
      if (folder !== undefined) context.report({ node: source, messageId: 'screenFolder', data: { folder } });
    };
    return {
      ImportDeclaration: (node) => check(node.source),
      ExportNamedDeclaration: (node) => check(node.source),
      ExportAllDeclaration: (node) => check(node.source),
      ImportExpression: (node) => check(node.source),
    };
  },
};

export default { rules: { 'no-screen-imports': noScreenImports } };
