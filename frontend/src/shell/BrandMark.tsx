import { PawPrint } from 'lucide-react';

export function BrandMark({ compact = false }: { compact?: boolean }) {
  return (
    <div className={compact ? 'brand brand--compact' : 'brand'}>
      <span className="brand__mark" aria-hidden="true">
        <PawPrint size={22} strokeWidth={2.4} />
      </span>
      {!compact && (
        <span className="brand__text">
          <span className="brand__name">Tolvane</span>
          <span className="brand__tagline">Grooming made simple</span>
        </span>
      )}
    </div>
  );
}
