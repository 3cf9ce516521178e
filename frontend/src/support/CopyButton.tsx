import { Copy } from 'lucide-react';

/** Copies the value; a refused clipboard is ignored, as nothing useful can be shown. */
export function CopyButton({ value, label = 'Copy' }: { value: string; label?: string }) {
  return (
    <button
      type="button"
      className="button"
      onClick={() => void navigator.clipboard?.writeText(value).catch(() => undefined)}
    >
      <Copy size={13} aria-hidden="true" />
      {label}
    </button>
  );
}
