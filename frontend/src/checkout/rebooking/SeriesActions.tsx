import { CalendarOff, Repeat } from 'lucide-react';
import { InlineNotice } from '../../components/InlineNotice';
import type { RebookingForm } from './useRebookingForm';

/** Cancelling the recurring series the checked-out visit belongs to. */
export function SeriesActions({ form }: { form: RebookingForm }) {
  return (
    <section className="rebooking-series" aria-label="Existing recurring series">
      <Repeat size={18} aria-hidden="true" />
      <div>
        <strong>This appointment belongs to a recurring series.</strong>
        <p>Cancel or update the whole series without affecting other clients.</p>
        <div className="rebooking-series__actions">
          <button type="button" className="button" disabled={form.seriesBusy} onClick={() => void form.cancelSeries('this_and_future')}>
            <CalendarOff size={14} aria-hidden="true" /> Cancel this and future
          </button>
          <button type="button" className="button" disabled={form.seriesBusy} onClick={() => void form.cancelSeries('all')}>
            <CalendarOff size={14} aria-hidden="true" /> Cancel entire series
          </button>
        </div>
        {form.seriesMessage !== undefined && <InlineNotice tone="success">{form.seriesMessage}</InlineNotice>}
      </div>
    </section>
  );
}
