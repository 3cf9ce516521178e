import { InlineNotice } from './InlineNotice';

/**
 * Where a drawer or dialog shows why its own action was refused: inside it,
 * where the person pressed, never on the screen underneath.
 */
export function DialogRefusal({ error }: { error: string | undefined }) {
  if (error === undefined) return null;
  return (
    <div className="dialog-refusal">
      <InlineNotice tone="error">{error}</InlineNotice>
    </div>
  );
}
