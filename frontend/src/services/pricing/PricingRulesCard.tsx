import { SlidersHorizontal } from 'lucide-react';
import { useId, useState } from 'react';
import { FormField } from '../../components/FormField';
import { InlineNotice } from '../../components/InlineNotice';
import type { PricingRule } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { PricingCard } from './PricingCard';
import { PricingRuleEditor } from './PricingRuleEditor';
import { PricingRuleRow } from './PricingRuleRow';
import { RemovePricingRuleDialog } from './RemovePricingRuleDialog';
import { ServiceOptions } from './ServiceOptions';
import { useActiveServices } from './useActiveServices';
import { usePricingRules } from './usePricingRules';
import './pricing.css';

/** The editor is closed, open for a new rule (no rule) or open for one rule. */
type EditorState = { open: false } | { open: true; rule: PricingRule | undefined };

/** The pricing rules of the shop, listed and edited; reads the repository of the nearest provider. */
export function PricingRulesCard() {
  const { refresh } = useRepository();
  const [serviceFilter, setServiceFilter] = useState('');
  const services = useActiveServices(true);
  const rules = usePricingRules(serviceFilter === '' ? undefined : serviceFilter);
  const [editor, setEditor] = useState<EditorState>({ open: false });
  const [removing, setRemoving] = useState<PricingRule>();
  const [notice, setNotice] = useState<string>();
  const filterId = useId();

  const activeServices = services.list;
  const serviceNameOf = (rule: PricingRule) =>
    activeServices.find((service) => service.id === rule.serviceId)?.name ?? 'Unknown service';
  // A list that could not be read is not an empty list: say why instead.
  const loadError = rules.error ?? services.error;
  const listedRules = rules.data ?? [];

  function finish(message: string) {
    refresh();
    setNotice(message);
  }

  return (
    <PricingCard
      icon={SlidersHorizontal}
      title="Service pricing rules"
      description="Adjust price and duration automatically by pet size, species, breed, coat condition, difficulty, or assigned groomer. The highest-priority matching rule applies at booking."
      action={
        <button type="button" className="button button--primary" onClick={() => setEditor({ open: true, rule: undefined })}>
          Add rule
        </button>
      }
    >
      <div className="pricing-card__filter">
        <FormField label="Filter by service" htmlFor={filterId}>
          <select id={filterId} value={serviceFilter} onChange={(event) => setServiceFilter(event.target.value)}>
            <option value="">All services</option>
            <ServiceOptions services={activeServices} />
          </select>
        </FormField>
      </div>

      {loadError !== undefined && <InlineNotice tone="error">{loadError}</InlineNotice>}
      {notice !== undefined && <InlineNotice tone="success">{notice}</InlineNotice>}

      {loadError === undefined && rules.data !== undefined && listedRules.length === 0 && (
        <p className="pricing-card__empty">
          No pricing rules yet. Rules keep quoted prices consistent while checkout still allows per-visit adjustments.
        </p>
      )}
      {loadError === undefined && listedRules.length > 0 && (
        <ul className="pricing-rules" aria-label="Pricing rules">
          {listedRules.map((rule) => (
            <PricingRuleRow
              key={rule.id}
              rule={rule}
              serviceName={serviceNameOf(rule)}
              onEdit={() => setEditor({ open: true, rule })}
              onRemove={() => setRemoving(rule)}
            />
          ))}
        </ul>
      )}

      {editor.open && (
        <PricingRuleEditor
          rule={editor.rule}
          services={activeServices}
          onClose={() => setEditor({ open: false })}
          onSaved={(added) => {
            setEditor({ open: false });
            finish(added ? 'Pricing rule added.' : 'Pricing rule updated.');
          }}
        />
      )}
      {removing !== undefined && (
        <RemovePricingRuleDialog
          rule={removing}
          serviceName={serviceNameOf(removing)}
          onCancel={() => setRemoving(undefined)}
          onRemoved={() => {
            setRemoving(undefined);
            finish('Pricing rule removed.');
          }}
        />
      )}
    </PricingCard>
  );
}
