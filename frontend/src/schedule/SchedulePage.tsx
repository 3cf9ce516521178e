import { startOfDay } from 'date-fns';
import { Clock } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { focusInSight, focusReturn } from '../components/focusAfterAction';
import { appointmentCard } from './appointmentCard';
import { LoadingPanel } from '../components/LoadingPanel';
import { useRepository } from '../repository/TolvaneProvider';
import type { Appointment } from '../repository/records';
import { useShopState } from '../shell/ShopState';
import { proposalOrigin } from './bookingProposal';
import { AppointmentInspector } from './AppointmentInspector';
import { DayView } from './DayView';
import type { ScheduleData, ScheduleItem } from './loadScheduleRange';
import { ScheduleDialogs, type OpenDialog } from './ScheduleDialogs';
import { ScheduleHeading } from './ScheduleHeading';
import { ScheduleNotice } from './ScheduleNotice';
import { inspectedItem, withChangedVisit } from './scheduleItems';
import { scheduleRangeLabel, stepScheduleDate, type ScheduleView } from './scheduleRange';
import { ScheduleToolbar } from './ScheduleToolbar';
import { useDeepLinkedAppointment } from './useDeepLinkedAppointment';
import { useScheduleRange } from './useScheduleRange';
import { useScheduleWrites } from './useScheduleWrites';
import { WeekView } from './WeekView';
import './schedule.css';

export interface SchedulePageProps {
  /** `?appointment=`: the visit to open. */
  appointmentId: string | null;
  /** A dialog to open at once, from a link such as the dashboard's "New Appointment". */
  initialDialog?: 'booking' | 'waitlist' | undefined;
  onCheckIn: (appointmentId: string) => void;
}

interface Selection {
  item: ScheduleItem;
  lengthFocusRequest: number;
}

/** The appointment book: groomer lanes for a day, or a week of columns, with the inspector and dialogs. */
export function SchedulePage({ appointmentId, initialDialog, onCheckIn }: SchedulePageProps) {
  const { refresh } = useRepository();
  const { settings } = useShopState();
  const [view, setView] = useState<ScheduleView>('day');
  const [date, setDate] = useState(() => startOfDay(new Date()));
  const [selection, setSelection] = useState<Selection>();
  const [notice, setNotice] = useState<string>();
  const [dialog, setDialog] = useState<OpenDialog>();
  const [linkedDialog, setLinkedDialog] = useState(initialDialog);
  const { range, data, loading, error } = useScheduleRange(view, date);
  const groomers = data?.groomers ?? [];
  const writes = useScheduleWrites(setNotice);
  const newAppointmentButton = useRef<HTMLButtonElement>(null);
  // The visit just booked, whose card takes the focus once a load newer than `shownWith` draws it.
  const [bookedCard, setBookedCard] = useState<{ id: string; shownWith: ScheduleData | undefined }>();

  /** " New appointment": the panel proposes a start (bookingProposal.ts), with the first groomer. */
  const newAppointmentDialog = useCallback(
    (day: Date, groomerId: string | undefined): OpenDialog => ({
      kind: 'booking',
      request: { startsAt: proposalOrigin(day, new Date()), groomerId, chosen: false },
    }),
    [],
  );

  // A dialog asked for by the link opens once the groomers it offers are known.
  useEffect(() => {
    if (linkedDialog === undefined || data === undefined) return;
    setDialog(linkedDialog === 'waitlist' ? { kind: 'waitlist' } : newAppointmentDialog(date, data.groomers[0]?.id));
    setLinkedDialog(undefined);
  }, [linkedDialog, data, date, newAppointmentDialog]);

  // A dialog that closes gives the focus back to the control that opened it.
  // One opened by a link from another screen has no opener here: the focus
  // goes to " New appointment" rather than to the page.
  const dialogWasOpen = useRef(false);
  useEffect(() => {
    if (dialog !== undefined) dialogWasOpen.current = true;
    else if (dialogWasOpen.current && (document.activeElement === null || document.activeElement === document.body)) {
      newAppointmentButton.current?.focus();
    }
  }, [dialog]);

  useEffect(() => {
    if (bookedCard === undefined || loading || data === bookedCard.shownWith) return;
    focusInSight(appointmentCard(bookedCard.id));
    setBookedCard(undefined);
  }, [bookedCard, data, loading]);

  const select = useCallback(
    (item: ScheduleItem, focus?: 'length') =>
      setSelection((previous) => ({
        item,
        lengthFocusRequest: focus === 'length' ? (previous?.lengthFocusRequest ?? 0) + 1 : 0,
      })),
    [],
  );
  const showDay = useCallback((day: Date) => {
    setView('day');
    setDate(day);
  }, []);
  useDeepLinkedAppointment(appointmentId, data, showDay, select);

  const onResize = useCallback((item: ScheduleItem, minutes: number) => void writes.resize(item.appointment, minutes), [writes]);
  const onDrop = useCallback(
    (id: string, groomerId: string, startsAt: Date) => void writes.moveTo(id, groomerId, startsAt),
    [writes],
  );
  const onBookAt = useCallback(
    (groomerId: string, startsAt: Date) => setDialog({ kind: 'booking', request: { startsAt, groomerId, chosen: true } }),
    [],
  );

  // The inspector shows the newest state of its visit (its own change at once,
  // a later load once it arrives) while the shown range holds it; turning to a
  // range without it closes the inspector.
  const selectedId = selection?.item.appointment.id;
  const shownItem = inspectedItem(selection?.item, data?.items, range);
  useEffect(() => {
    if (selection !== undefined && shownItem === undefined) setSelection(undefined);
  }, [selection, shownItem]);
  const onChanged = (appointment: Appointment) =>
    setSelection((previous) => previous && { ...previous, item: withChangedVisit(previous.item, appointment, groomers) });
  const onBookedElsewhere = (appointment: Appointment) => {
    setDate(startOfDay(new Date(appointment.startsAt)));
    setSelection(undefined);
  };
  // Closed, the inspector gives the keyboard back to its visit's card, which opened it.
  const closeInspector = () => {
    const backToCard = focusReturn(selectedId === undefined ? null : appointmentCard(selectedId));
    setSelection(undefined);
    backToCard();
  };
  const closeDialog = () => setDialog(undefined);
  const finishDialog = (sentence?: string) => {
    setDialog(undefined);
    if (sentence !== undefined) setNotice(sentence);
    refresh();
  };
  // The book turns to the booked visit's day, whose card then takes the focus.
  const finishBooking = (appointment: Appointment) => {
    setDate(startOfDay(new Date(appointment.startsAt)));
    setBookedCard({ id: appointment.id, shownWith: data });
    finishDialog('Appointment booked.');
  };

  return (
    <div className={`schedule-page${shownItem ? ' schedule-page--inspecting' : ''}`}>
      <ScheduleHeading
        newAppointmentRef={newAppointmentButton}
        view={view}
        onViewChange={setView}
        onNewAppointment={() => setDialog(newAppointmentDialog(date, groomers[0]?.id))}
      />
      <ScheduleToolbar
        rangeLabel={scheduleRangeLabel(view, date)}
        onStep={(direction) => setDate((current) => stepScheduleDate(view, current, direction))}
        onToday={() => setDate(startOfDay(new Date()))}
        onWaitlist={() => setDialog({ kind: 'waitlist' })}
        onAddBlock={() => setDialog({ kind: 'block' })}
        onRefresh={refresh}
      />
      <ScheduleNotice notice={notice} onDismiss={() => setNotice(undefined)} />
      {error !== undefined && (
        <p className="form-error" role="alert">
          {error}
        </p>
      )}
      {loading && data === undefined ? (
        <LoadingPanel message="Loading schedule…">
          <Clock size={20} aria-hidden="true" />
        </LoadingPanel>
      ) : view === 'day' ? (
        <DayView
          day={range.start}
          data={data}
          selectedId={selectedId}
          onSelect={select}
          onResize={onResize}
          onDrop={onDrop}
          onBookAt={onBookAt}
        />
      ) : (
        <WeekView range={range} data={data} onSelect={select} />
      )}
      {shownItem && (
        <AppointmentInspector
          key={shownItem.appointment.id}
          item={shownItem}
          groomers={groomers}
          writes={writes}
          lengthFocusRequest={selection?.lengthFocusRequest ?? 0}
          onChanged={onChanged}
          onBookedElsewhere={onBookedElsewhere}
          onNotice={setNotice}
          onCheckIn={onCheckIn}
          onClose={closeInspector}
        />
      )}
      <ScheduleDialogs
        open={dialog}
        groomers={groomers}
        businessHours={settings.businessHours}
        onClose={closeDialog} onDone={finishDialog} onBooked={finishBooking} />
    </div>
  );
}
