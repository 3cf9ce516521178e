import { Clock, Layers, Sparkles, type LucideIcon } from 'lucide-react';
import type { Service } from '../repository/records';
import { catalogSummary } from './serviceCatalog';

export function ServiceSummary({ services }: { services: readonly Service[] }) {
  const { activeCount, categoryCount, averageMinutes } = catalogSummary(services);
  return (
    <section className="service-metrics" aria-label="Service catalog summary">
      <Figure icon={Sparkles} label="Active services" value={String(activeCount)} />
      <Figure icon={Layers} label="Categories" value={String(categoryCount)} />
      <Figure icon={Clock} label="Average duration" value={`${averageMinutes} min`} />
    </section>
  );
}

function Figure({ icon: Icon, label, value }: { icon: LucideIcon; label: string; value: string }) {
  return (
    <div className="service-metrics__figure">
      <span className="service-metrics__icon" aria-hidden="true">
        <Icon size={17} />
      </span>
      <span>
        <span className="service-metrics__label">{label}</span>
        <strong className="service-metrics__value">{value}</strong>
      </span>
    </div>
  );
}
